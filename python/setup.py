"""Builds fiscolib._fiscolib with the fiscolib-ie core compiled in.

The core's sources are the checkout's (the folder above this one) or, in an
sdist, the copy under nucleo/ that the sdist command puts there. Nothing is
downloaded: the build needs a C++20 compiler and Python's headers alone.
FISCOLIB_WERROR=1 turns warnings into errors (CI sets it).
"""

import glob
import os
import re
import shutil
import sys

from setuptools import Extension, setup
from setuptools.command.sdist import sdist

AQUI = os.path.dirname(os.path.abspath(__file__))
PASTAS_NUCLEO = ("include", "platform", "validation", "library")


def raiz_do_nucleo():
    for raiz in (os.path.join(AQUI, "nucleo"), os.path.dirname(AQUI)):
        if os.path.isfile(os.path.join(raiz, "library", "ie.cpp")):
            return raiz
    sys.exit("fiscolib: as fontes do núcleo (library/ie.cpp) não foram encontradas")


def fontes_do_nucleo(raiz):
    fontes = []
    for padrao in ("platform/*.cpp", "validation/*.cpp", "validation/uf/*.cpp"):
        fontes += sorted(glob.glob(os.path.join(raiz, padrao)))
    fontes.append(os.path.join(raiz, "library", "ie.cpp"))
    return [os.path.relpath(f, AQUI) for f in fontes]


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


RAIZ = raiz_do_nucleo()
AVISOS = [
    "-Wall", "-Wextra", "-Wpedantic", "-Wshadow", "-Wconversion", "-Wsign-conversion",
    "-Wold-style-cast", "-Wnon-virtual-dtor", "-Woverloaded-virtual",
]
if os.environ.get("FISCOLIB_WERROR") == "1":
    AVISOS.append("-Werror")

# Python's own headers are system headers here, so that their macros do not
# trip the project's warnings in our code.
python_include = __import__("sysconfig").get_paths()["include"]

setup(
    version=versao(RAIZ),
    package_dir={"": "src"},
    packages=["fiscolib"],
    package_data={"fiscolib": ["py.typed", "*.pyi"]},
    include_package_data=False,
    cmdclass={"sdist": SdistComNucleo},
    ext_modules=[
        Extension(
            "fiscolib._fiscolib",
            sources=[os.path.join("src", "modulo.cpp")] + fontes_do_nucleo(RAIZ),
            include_dirs=[os.path.relpath(RAIZ, AQUI) or ".", os.path.join(os.path.relpath(RAIZ, AQUI), "include")],
            define_macros=[("FISCOLIB_IE_STATIC", None)],
            extra_compile_args=["-std=c++20", "-fvisibility=hidden", "-fvisibility-inlines-hidden",
                                "-isystem", python_include] + AVISOS,
            # The C++ runtime linked in and kept to ourselves: the module needs
            # the C library alone and exports nothing but its init function.
            extra_link_args=["-static-libstdc++", "-static-libgcc", "-Wl,--exclude-libs,ALL"],
            language="c++",
        )
    ],
)
