// The order query of the data module, qManut: its statement, exactly as it is sent, and its four
// fields with their columns. painel-check runs the same.
#pragma once

#include <string>

inline constexpr const char* OrderStatement =
    "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4";
inline constexpr int OrderTextSize = 15;  // PEDIDO and STATUS are cut to this many characters

// The same statement for a panel of another number of rows: its cells, and with [Display] More
// the rows beyond them that it counts, and one more to tell that there are more still (the count
// then comes in the same round trip).
inline constexpr int MostCountedBeyondCells = 100;
// The rows a panel of `cells` reads, with or without [Display] More.
inline constexpr int RowsRead(int cells, bool more) {
  return cells + (more ? MostCountedBeyondCells + 1 : 0);
}
inline std::string OrderStatementFor(int rows) {
  return "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT " + std::to_string(rows);
}
