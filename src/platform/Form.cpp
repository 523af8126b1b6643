#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "AnsiText.h"
#include "Application.h"

namespace {

// round(value × numerator ÷ denominator) with halves rounded up, for non-negative operands.
int ScaledRound(int value, int numerator, int denominator) {
  return static_cast<int>((2LL * value * numerator + denominator) / (2LL * denominator));
}

}  // namespace

TForm::TForm(QSize clientSize, QColor color) : color_(color) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(clientSize);
  referenceSize_ = clientSize;
}

void TForm::SetWidth(int width) {
  resize(width, height());
  ApplyAnchorRules();
}

void TForm::SetHeight(int height) {
  resize(width(), height);
  ApplyAnchorRules();
}

void TForm::TakeAnchorRules() {
  referenceSize_ = size();
  rules_.clear();
  for (TGraphicControl* control : controls_) rules_.push_back({control, control->BoundsRect()});
}

void TForm::ApplyAnchorRules() {
  const int w = width(), h = height();
  const int rw = referenceSize_.width(), rh = referenceSize_.height();
  for (const auto& [control, reference] : rules_) {
    const TAnchors anchors = control->Anchors();
    QRect bounds = reference;
    if ((anchors & akLeft) && (anchors & akRight)) {
      bounds.setWidth(reference.width() + w - rw);
    } else if (anchors & akRight) {
      bounds.moveLeft(reference.left() + w - rw);
    } else if (!(anchors & akLeft)) {
      const int centre = reference.left() + reference.width() / 2;
      bounds.moveLeft(ScaledRound(centre, w, rw) - reference.width() / 2);
    }
    if ((anchors & akTop) && (anchors & akBottom)) {
      bounds.setHeight(reference.height() + h - rh);
    } else if (anchors & akBottom) {
      bounds.moveTop(reference.top() + h - rh);
    } else if (!(anchors & akTop)) {
      const int centre = reference.top() + reference.height() / 2;
      bounds.moveTop(ScaledRound(centre, h, rh) - reference.height() / 2);
    }
    control->SetBounds(bounds);
  }
}

void TForm::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), color_);
  for (const TGraphicControl* control : controls_) {
    const QRect bounds = control->BoundsRect();
    if (!event->region().intersects(bounds)) continue;
    painter.save();
    painter.setClipRect(bounds);
    control->Paint(painter);
    painter.restore();
  }
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const std::string typed = ToAnsi(event->text());
  for (char key : typed) FormKeyPress(this, key);
  if (typed.empty()) QWidget::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = caHide;
  FormClose(this, action);
  // The window stays on screen until the program's exit steps release it.
  event->ignore();
  if (action != caNone && Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::setVisible(bool visible) {
  if (visible && !shownBefore_) {
    shownBefore_ = true;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    move(std::max(0, (screen.width() - width()) / 2), std::max(0, (screen.height() - height()) / 2));
  }
  QWidget::setVisible(visible);
}
