#include "MessageDialog.h"

#include <QPushButton>

#include "AnsiText.h"

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& caption, const std::string& text,
                                            TMsgDlgType type) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(FromAnsi(caption));
  box->setText(DisplayLines(text));
  box->setTextFormat(Qt::PlainText);
  box->setIcon(type == TMsgDlgType::mtWarning ? QMessageBox::Warning : QMessageBox::Critical);
  box->setStandardButtons(QMessageBox::Ok);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

void MessageDlg(const std::string& text, TMsgDlgType type) {
  MakeMessageBox(type == TMsgDlgType::mtWarning ? "Aviso" : "Erro", text, type)->exec();
}
