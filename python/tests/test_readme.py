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
