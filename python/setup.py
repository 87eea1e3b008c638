# SPDX-License-Identifier: MIT
"""Builds fiscolib._fiscolib with the core (fiscolib-numero, with fiscolib-ie's state catalogue) compiled in.

The core's sources are the checkout's (the folder above this one) or, in an
sdist, the copy under nucleo/ that the sdist command puts there. Nothing is
downloaded: the build needs a C++20 compiler and Python's headers alone.
FISCOLIB_WERROR=1 turns warnings into errors (CI sets it).
"""

import os
import re
import shutil
import sys
import sysconfig

from setuptools import Command, Extension, setup
from setuptools.command.sdist import sdist

AQUI = os.path.dirname(os.path.abspath(__file__))
PASTAS_NUCLEO = ("include", "platform", "validation", "library")
DESCRICAO = os.path.join("cmake", "nucleo.txt")


def raiz_do_nucleo():
    for raiz in (os.path.join(AQUI, "nucleo"), os.path.dirname(AQUI)):
        if os.path.isfile(os.path.join(raiz, DESCRICAO)):
            return raiz
    sys.exit("fiscolib: a descrição do núcleo (cmake/nucleo.txt) não foi encontrada")


def descricao_do_nucleo(raiz):
    """cmake/nucleo.txt, the core's one description (every build reads it):
    {section: [entries]}."""
    secoes, secao = {}, None
    with open(os.path.join(raiz, DESCRICAO), encoding="utf-8") as f:
        for linha in f:
            linha = linha.strip()
            if not linha or linha.startswith("#"):
                continue
            if linha.startswith("[") and linha.endswith("]"):
                secao = secoes.setdefault(linha[1:-1], [])
            else:
                secao.append(linha)
    return secoes


def fontes_do_nucleo(raiz):
    fontes = [f for nome, lista in DESCRICAO_NUCLEO.items() if nome.startswith("fontes.") for f in lista]
    return [os.path.relpath(os.path.join(raiz, f), AQUI) for f in fontes]


def avisos_do_nucleo():
    # The compiler setuptools will run: Python's own, unless CXX names another.
    compilador = os.environ.get("CXX") or sysconfig.get_config_var("CXX") or "c++"
    familia = "clang" if "clang" in os.path.basename(compilador.split()[0]) else "gcc"
    return DESCRICAO_NUCLEO.get("avisos", []) + DESCRICAO_NUCLEO.get("avisos." + familia, [])


def versao(raiz):
    with open(os.path.join(raiz, "include", "fiscolib", "ie.h"), encoding="utf-8") as f:
        return re.search(r'#define FISCOLIB_IE_VERSION_STRING "([^"]+)"', f.read()).group(1)


class SdistComNucleo(sdist):
    """An sdist that builds on its own: it carries the core under nucleo/."""

    def make_release_tree(self, base_dir, files):
        # The core's files outside this folder go under nucleo/, not beside it.
        files = [f for f in files if not os.path.relpath(os.path.abspath(f), AQUI).startswith("..")]
        super().make_release_tree(base_dir, files)
        raiz = raiz_do_nucleo()
        for pasta in PASTAS_NUCLEO:
            shutil.copytree(
                os.path.join(raiz, pasta),
                os.path.join(base_dir, "nucleo", pasta),
                ignore=lambda _d, nomes: [n for n in nomes if not n.endswith((".h", ".cpp")) and "." in n],
                dirs_exist_ok=True,
            )
        os.makedirs(os.path.join(base_dir, "nucleo", "cmake"), exist_ok=True)
        shutil.copyfile(os.path.join(raiz, DESCRICAO), os.path.join(base_dir, "nucleo", DESCRICAO))


class MostraNucleo(Command):
    """setup.py nucleo: the core's sources and warnings this build uses, one a
    line, for the test that every build reads one description."""

    description = "lista as fontes e os avisos do núcleo"
    user_options = []

    def initialize_options(self):
        pass

    def finalize_options(self):
        pass

    def run(self):
        for fonte in fontes_do_nucleo(RAIZ):
            print("fonte " + os.path.normpath(os.path.join(AQUI, fonte)))
        for aviso in avisos_do_nucleo():
            print("aviso " + aviso)


RAIZ = raiz_do_nucleo()
DESCRICAO_NUCLEO = descricao_do_nucleo(RAIZ)
AVISOS = avisos_do_nucleo()
if os.environ.get("FISCOLIB_WERROR") == "1":
    AVISOS.append("-Werror")

# Python's own headers are system headers here, so that their macros do not
# trip the project's warnings in our code.
python_include = sysconfig.get_paths()["include"]

setup(
    version=versao(RAIZ),
    package_dir={"": "src"},
    packages=["fiscolib"],
    package_data={"fiscolib": ["py.typed", "*.pyi"]},
    include_package_data=False,
    cmdclass={"sdist": SdistComNucleo, "nucleo": MostraNucleo},
    ext_modules=[
        Extension(
            "fiscolib._fiscolib",
            sources=[os.path.join("src", "modulo.cpp")] + fontes_do_nucleo(RAIZ),
            include_dirs=[os.path.relpath(RAIZ, AQUI) or ".", os.path.join(os.path.relpath(RAIZ, AQUI), "include")],
            define_macros=[("FISCOLIB_NUMERO_STATIC", None), ("FISCOLIB_IE_STATIC", None), ("FISCOLIB_DOCUMENTO_STATIC", None)],
            extra_compile_args=["-std=c++20", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                                "-isystem", python_include] + AVISOS,
            # The C++ runtime linked in and kept to ourselves: the module needs
            # the C library alone and exports nothing but its init function.
            extra_link_args=["-static-libstdc++", "-static-libgcc", "-Wl,--exclude-libs,ALL"],
            language="c++",
        )
    ],
)
