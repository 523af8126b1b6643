/*
 * Builds a one-button message box that the caller owns; MessageDlg builds one without an owner
 * window and blocks until it is closed.
 */
#include "MessageDialog.h"

#include <QPushButton>
#include <QWindow>

#include "AnsiText.h"

std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& caption, const std::string& text, TMsgDlgType type,
                                            QWidget* owner) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(FromAnsi(caption));
  box->setText(DisplayLines(text));
  // Keeps Qt from reading markup in the text.
  box->setTextFormat(Qt::PlainText);
  box->setIcon(type == TMsgDlgType::mtWarning ? QMessageBox::Warning : QMessageBox::Critical);
  box->setStandardButtons(QMessageBox::Ok);
  box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
  box->setWindowModality(Qt::ApplicationModal);
  // Only the window system's link: the box stays the caller's to delete, whatever the owner does.
  if (owner && owner->windowHandle()) {
    // Asking for the id creates the native window; before that windowHandle() is null.
    box->winId();
    box->windowHandle()->setTransientParent(owner->windowHandle());
  }
  return box;
}

void MessageDlg(const std::string& text, TMsgDlgType type) {
  MakeMessageBox(type == TMsgDlgType::mtWarning ? "Aviso" : "Erro", text, type)->exec();
}
