// The order query of the data module, qManut: its statement, exactly as it is sent, and its four
// fields with their columns. painel-check runs the same.
#pragma once

inline constexpr const char* OrderStatement =
    "select * from SENHA_PEDIDO  where STATUS = 'TELA' ORDER BY DATA_HORA  LIMIT 4";
inline constexpr int OrderTextSize = 15;  // PEDIDO and STATUS are cut to this many characters
