# SPDX-License-Identifier: MIT
# bash completion for the fiscolib command: commands, options and their
# values, state codes, the forms of a state, and the reference tables' loader
# names and record types.

_fiscolib_ufs="AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO"

# The options of each command that take a value.
_fiscolib_com_valor="--regras --arquivo --delimitador --ordem --coluna-inscricao --coluna-uf --formato --codificacao
  --codificacao-saida --threads --forma --quantidade --semente --prefixo --coluna-ie --coluna-cnpj --coluna-cpf
  --coluna-pis --coluna-documento --saida"

# The loaders and their record types, as `fiscolib tabelas` lists them (the
# first line names the columns).
_fiscolib_carregadores() {
  "$1" tabelas 2>/dev/null | awk 'NR > 1 { print $1 }' | sort -u
}

_fiscolib_tipos() {
  "$1" tabelas 2>/dev/null | awk -v c="$2" 'NR > 1 && $1 == c && $2 != "-" { print $2 }'
}

# A state's form codes, as `fiscolib ufs UF` lists them (its table, before
# each form's source).
_fiscolib_formas() {
  "$1" ufs "$2" 2>/dev/null | awk 'NR > 1 && NF == 0 { exit } NR > 1 { print $2 }'
}

# State codes in the case the word is being typed in.
_fiscolib_completa_uf() {
  local ufs=$_fiscolib_ufs
  [[ $1 == [a-z]* ]] && ufs=${ufs,,}
  mapfile -t COMPREPLY < <(compgen -W "$ufs" -- "$1")
}

_fiscolib() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
  fi
  COMPREPLY=()

  local programa=${words[0]}
  local comandos="consiste formata normaliza gera cnpj cpf pis documento ufs tabelas"
  if ((cword == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$comandos --help -h --version" -- "$cur")
    return
  fi
  local comando=${words[1]}

  # The words after the command that are neither options nor their values;
  # after --, every word is one.
  local -a posicionais=()
  local i fim=false
  for ((i = 2; i < cword; i++)); do
    if $fim; then
      posicionais+=("${words[i]}")
      continue
    fi
    case ${words[i]} in
      --) fim=true ;;
      --*=*) ;;
      -*) [[ " $_fiscolib_com_valor " == *[[:space:]]"${words[i]}"[[:space:]]* ]] && ((i++)) ;;
      *) posicionais+=("${words[i]}") ;;
    esac
  done

  # An option's value.
  case $prev in
    --regras)
      mapfile -t COMPREPLY < <(compgen -W "atuais exportadas" -- "$cur")
      return
      ;;
    --arquivo | --saida)
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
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
    --formato)
      mapfile -t COMPREPLY < <(compgen -W "csv jsonl codigo" -- "$cur")
      return
      ;;
    --codificacao | --codificacao-saida)
      mapfile -t COMPREPLY < <(compgen -W "utf-8 latin1" -- "$cur")
      return
      ;;
    --forma)
      ((${#posicionais[@]} >= 1)) &&
        mapfile -t COMPREPLY < <(compgen -W "$(_fiscolib_formas "$programa" "${posicionais[0]}")" -- "$cur")
      return
      ;;
    --coluna-* | --threads | --quantidade | --semente | --prefixo) return ;;
  esac

  local opcoes
  case $comando in
    consiste)
      opcoes="--regras --arquivo --delimitador --ordem --coluna-inscricao --coluna-uf --cabecalho --motivo
        --formata --formato --codificacao --codificacao-saida --threads --progresso --sem-progresso --silencioso
        --estrito --coluna-ie --coluna-cnpj --coluna-cpf --coluna-pis --coluna-documento --saida --verboso --help"
      ;;
    cnpj) opcoes="--motivo --formata --normaliza --formato --gera --alfanumerico --quantidade --semente --help" ;;
    cpf | pis) opcoes="--motivo --formata --normaliza --formato --gera --quantidade --semente --help" ;;
    documento) opcoes="--motivo --formata --normaliza --formato --help" ;;
    formata | normaliza) opcoes="--regras --codificacao --help" ;;
    gera) opcoes="--forma --quantidade --semente --formata --help" ;;
    ufs) opcoes="--help" ;;
    tabelas) opcoes="--prefixo --help" ;;
    *) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$opcoes" -- "$cur")
    return
  fi

  case $comando in
    consiste | formata | normaliza)
      # The state code after the registration.
      ((${#posicionais[@]} == 1)) && _fiscolib_completa_uf "$cur"
      ;;
    gera | ufs)
      ((${#posicionais[@]} == 0)) && _fiscolib_completa_uf "$cur"
      ;;
    tabelas)
      if ((${#posicionais[@]} == 0)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_fiscolib_carregadores "$programa")" -- "$cur")
      elif ((${#posicionais[@]} == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_fiscolib_tipos "$programa" "${posicionais[0]}")" -- "$cur")
      fi
      ;;
  esac
} && complete -F _fiscolib fiscolib
