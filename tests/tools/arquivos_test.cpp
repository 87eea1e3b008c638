// SPDX-License-Identifier: MIT
// Customer files through the built command, read back with Python's csv
// module and pandas in their one encoding, and JSON Lines with json: the
// table of files is arquivos.py's.
#include <gtest/gtest.h>

#include <string>

#include "tools/execucao.h"

namespace {

TEST(Arquivos, ReadBackWithCsvAndPandasInTheirOneEncoding) {
  const fiscolib::teste::Pasta p;
  // Debian's python3, which has pandas (scripts/setup-debian.sh installs it).
  const auto r = fiscolib::teste::Shell(
      p, "py=python3; [ -x /usr/bin/python3 ] && py=/usr/bin/python3; \"$py\" '" FISCOLIB_FONTES
         "/tests/tools/arquivos.py' \"$FISCOLIB\"");
  EXPECT_EQ(r.saida, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("every case holds"), std::string::npos) << r.out << r.err;
}

}  // namespace
