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

// With the orders being prepared: the same rows, and in the same round trip up to
// `preparingRows` orders at the site's `preparingStatus`, oldest first, marked in a column of
// their own so that they never take a ready order's place. Without an ORDER BY of its own the
// server streams the two parts in turn, each as its ORDER BY ... LIMIT gave it, and makes no
// temporary table or sort of the whole. The site's value goes in as a hex
// literal in the connection's code page, so that no character of it can end the string.
inline constexpr const char* PreparingColumn = "EM_PREPARO";
inline std::string BoardStatementFor(int readyRows, const std::string& preparingStatus, int preparingRows) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string hex;
  for (const unsigned char c : preparingStatus) {
    hex += Digits[c >> 4];
    hex += Digits[c & 0xF];
  }
  return "(select *, NULL AS " + std::string(PreparingColumn) +
         " from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT " + std::to_string(readyRows) +
         ") UNION ALL (select *, 1 from SENHA_PEDIDO  where STATUS = _latin1 X'" + hex +
         "' ORDER BY DATA_HORA  LIMIT " + std::to_string(preparingRows) + ")";
}
