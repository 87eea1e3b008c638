# bash completion for the fiscolib command: commands, options, state codes and
# the reference tables' loader names.

_fiscolib_ufs="AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO"

# The loaders and their record types, as `fiscolib tabelas` lists them (the
# first line names the columns).
_fiscolib_carregadores() {
  "$1" tabelas 2>/dev/null | awk 'NR > 1 { print $1 }' | sort -u
}

_fiscolib_tipos() {
  "$1" tabelas 2>/dev/null | awk -v c="$2" 'NR > 1 && $1 == c && $2 != "-" { print $2 }'
}

_fiscolib() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -s || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi

  local programa=${words[0]}
  if ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "consiste tabelas --help -h --version" -- "$cur")
    return
  fi

  # The words after the command that are not options or their values.
  local -a posicionais=()
  local i
  for ((i = 2; i < cword; i++)); do
    case ${words[i]} in
      --arquivo | --delimitador | --ordem | --threads | --prefixo) ((i++)) ;;
      -*) ;;
      *) posicionais+=("${words[i]}") ;;
    esac
  done

  case ${words[1]} in
    consiste)
      case $prev in
        --arquivo)
          mapfile -t COMPREPLY < <(compgen -f -- "$cur")
          COMPREPLY+=(-)
          compopt -o filenames 2>/dev/null
          return
          ;;
        --delimitador)
          mapfile -t COMPREPLY < <(compgen -W "';' , tab" -- "$cur")
          return
          ;;
        --ordem)
          mapfile -t COMPREPLY < <(compgen -W "inscricao,uf uf,inscricao" -- "$cur")
          return
          ;;
        --threads) return ;;
      esac
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--arquivo --delimitador --ordem --cabecalho --threads --progresso --sem-progresso" -- "$cur")
      elif ((${#posicionais[@]} == 1)); then
        # The state code after the registration, in the case it is typed in.
        local ufs=$_fiscolib_ufs
        [[ $cur == [a-z]* ]] && ufs=${ufs,,}
        mapfile -t COMPREPLY < <(compgen -W "$ufs" -- "$cur")
      fi
      ;;
    tabelas)
      if [[ $prev == --prefixo ]]; then
        return
      elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "--prefixo" -- "$cur")
      elif ((${#posicionais[@]} == 0)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_fiscolib_carregadores "$programa")" -- "$cur")
      elif ((${#posicionais[@]} == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_fiscolib_tipos "$programa" "${posicionais[0]}")" -- "$cur")
      fi
      ;;
  esac
} && complete -F _fiscolib fiscolib
