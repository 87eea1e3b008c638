# SPDX-License-Identifier: MIT
"""The package README's pandas example, run as printed over a small registry."""

import contextlib
import io
import re

from casos import RAIZ


def test_exemplo_pandas_do_readme(tmp_path, monkeypatch):
    readme = (RAIZ / "python" / "README.md").read_text(encoding="utf-8")
    blocos = re.findall(r"\n```python\n(.*?)\n```", readme, re.S)
    exemplo = next(b for b in blocos if "read_csv" in b)
    (tmp_path / "clientes.csv").write_text(
        "ie;uf\n01.004.823/001-12;AC\n0100482300113;AC\n110.042.490.114;sp\n;BA\nISENTO;RS\n", encoding="utf-8")
    monkeypatch.chdir(tmp_path)
    saida = io.StringIO()
    with contextlib.redirect_stdout(saida):
        exec(compile(exemplo, "README.md", "exec"), {})
    linhas = saida.getvalue().splitlines()
    # The two rows that are not valid, and only those.
    assert len(linhas) == 3 and "0100482300113" in linhas[1] and "BA" in linhas[2], linhas


def test_exemplo_pandas_de_cnpj_e_cpf_do_readme(tmp_path, monkeypatch):
    readme = (RAIZ / "python" / "README.md").read_text(encoding="utf-8")
    blocos = re.findall(r"\n```python\n(.*?)\n```", readme, re.S)
    exemplo = next(b for b in blocos if "read_csv" in b and "fiscolib.documento" in b)
    (tmp_path / "fornecedores.csv").write_text(
        "nome;documento\nA;12.ABC.345/01DE-35\nB;529.982.247-25\nC;12abc34501de35\nD;\nE;11.222.333/0001-81\n"
        "F;111.111.111-11\n", encoding="utf-8")
    monkeypatch.chdir(tmp_path)
    saida = io.StringIO()
    with contextlib.redirect_stdout(saida):
        exec(compile(exemplo, "README.md", "exec"), {})
    assert saida.getvalue().splitlines() == [
        "12abc34501de35 - letra minúscula na posição 3: 'a' (o CNPJ usa letras maiúsculas: 'A')",
        "nan - vazio",
        "111.111.111-11 - caracteres todos iguais: não é um número emitido",
    ]


def test_linhas_de_cnpj_e_cpf_do_readme():
    # The one-line examples, each checked against what its comment says.
    import fiscolib

    readme = (RAIZ / "python" / "README.md").read_text(encoding="utf-8")
    bloco = next(b for b in re.findall(r"\n```python\n(.*?)\n```", readme, re.S) if "fiscolib.cnpj.consiste(" in b)
    vistos = 0
    for linha in bloco.splitlines():
        m = re.fullmatch(r"(fiscolib\.[^#]*?)\s+# ('.*'|\d+|True|array\(.*\))", linha)
        if m:
            assert repr(eval(m.group(1))) == m.group(2), linha
            vistos += 1
    assert vistos == 9
