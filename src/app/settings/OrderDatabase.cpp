#include "OrderDatabase.h"

#include "OrderQuery.h"

OrderDatabase::OrderDatabase()
    : qManut("qManut", Conexao, OrderStatement),
      qManutID_SENHA(qManut, "ID_SENHA"),
      qManutPEDIDO(qManut, "PEDIDO", OrderTextSize),
      qManutDATA_HORA(qManut, "DATA_HORA"),
      qManutSTATUS(qManut, "STATUS", OrderTextSize) {}

void OrderDatabase::TakeSettings(const ConnectionSettings& settings) {
  Conexao.HostName = settings.HostName;
  Conexao.Database = settings.DataBase;
  Conexao.User = settings.User_Name;
  Conexao.Password = settings.PassWord;
}

void OrderDatabase::ReadRows(int rows) {
  // The four cells' statement stays exactly as it is.
  qManut.SetSQL(rows == 4 ? std::string(OrderStatement) : OrderStatementFor(rows));
}
