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
  readyRows_ = rows;
  TakeStatement();
}

void OrderDatabase::ReadPreparing(const std::string& status, int rows,
                                  std::function<void(const Numbers& numbers)> preparing) {
  preparingStatus_ = status;
  preparingRows_ = rows;
  qManut.SetAside(PreparingColumn, [this, preparing = std::move(preparing)](const std::vector<TZQuery::Row>& aside) {
    Numbers numbers;
    numbers.reserve(aside.size());
    for (const TZQuery::Row& row : aside) numbers.push_back(qManut.ValueIn(row, qManutPEDIDO));
    if (preparing) preparing(numbers);
  });
  TakeStatement();
}

void OrderDatabase::TakeStatement() {
  // The four cells' statement stays exactly as it is.
  if (!preparingStatus_.empty())
    qManut.SetSQL(BoardStatementFor(readyRows_, preparingStatus_, preparingRows_));
  else
    qManut.SetSQL(readyRows_ == 4 ? std::string(OrderStatement) : OrderStatementFor(readyRows_));
}
