// Modal message boxes with one OK button. Their wait keeps dispatching the program's events.
#pragma once

#include <QMessageBox>
#include <memory>
#include <string>

enum class TMsgDlgType { mtWarning, mtError };

// A box centred on the screen; Enter, Esc and its button all close it. With an `owner` window,
// the box stands over it as its dialog: a kiosk compositor gives a box without one the whole
// screen (cage 0.2), hiding the panel behind it.
std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& caption, const std::string& text, TMsgDlgType type,
                                            QWidget* owner = nullptr);

// The warning dialog: caption "Aviso", exclamation icon, one "OK" button; waits until dismissed.
void MessageDlg(const std::string& text, TMsgDlgType type);
