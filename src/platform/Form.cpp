#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "AnsiText.h"
#include "Application.h"
#include "StartupTrace.h"

namespace {

// round(value × numerator ÷ denominator) with halves rounded up, for non-negative operands.
int ScaledRound(int value, int numerator, int denominator) {
  return static_cast<int>((2LL * value * numerator + denominator) / (2LL * denominator));
}

struct Span {
  int start;
  int size;
};

// One axis of the anchor rules: anchored at both edges the size follows the client; at the far edge
// only, the start does; at neither, the centre keeps its proportion.
Span Anchored(Span reference, bool nearEdge, bool farEdge, int client, int referenceClient) {
  if (nearEdge && farEdge) return {reference.start, reference.size + client - referenceClient};
  if (farEdge) return {reference.start + client - referenceClient, reference.size};
  if (nearEdge) return reference;
  const int centre = reference.start + reference.size / 2;
  return {ScaledRound(centre, client, referenceClient) - reference.size / 2, reference.size};
}

}  // namespace

void TForm::SetColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

TForm::TForm(QSize clientSize, QColor color) : color_(color) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(clientSize);
  referenceSize_ = clientSize;
}

void TForm::SetWidth(int width) {
  if (composition_) {
    composition_->setWidth(width);
    UpdateView();
  } else {
    resize(width, height());
  }
  ApplyAnchorRules();
}

void TForm::SetHeight(int height) {
  if (composition_) {
    composition_->setHeight(height);
    UpdateView();
  } else {
    resize(width(), height);
  }
  ApplyAnchorRules();
}

void TForm::FitComposition(QSize composition) {
  composition_ = composition;
  resize(QGuiApplication::primaryScreen()->size());
  UpdateView();
  ApplyAnchorRules();
}

QSize TForm::LayoutScreenSize() const {
  return composition_ ? *composition_ : QGuiApplication::primaryScreen()->size();
}

void TForm::UpdateView() {
  view_.reset();
  if (!composition_ || composition_->isEmpty()) return;
  const qreal scale = std::min(qreal(width()) / composition_->width(), qreal(height()) / composition_->height());
  view_.translate((width() - composition_->width() * scale) / 2, (height() - composition_->height() * scale) / 2);
  view_.scale(scale, scale);
  update();
}

void TForm::InvalidateRect(QRect rect) {
  // A fractional scale spreads an edge over the next pixel.
  update(composition_ ? view_.mapRect(QRectF(rect)).toAlignedRect().adjusted(-1, -1, 1, 1) : rect);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (composition_) {
    UpdateView();
  } else if (size() != laidOutFor_) {
    ApplyAnchorRules();
  }
}

void TForm::TakeAnchorRules() {
  referenceSize_ = size();
  rules_.clear();
  for (TGraphicControl* control : controls_) rules_.push_back({control, control->BoundsRect()});
}

void TForm::ApplyAnchorRules() {
  const QSize client = LayoutClient();
  laidOutFor_ = size();
  for (const auto& [control, reference] : rules_) {
    const TAnchors anchors = control->Anchors();
    const Span x = Anchored({reference.left(), reference.width()}, anchors & akLeft, anchors & akRight,
                            client.width(), referenceSize_.width());
    const Span y = Anchored({reference.top(), reference.height()}, anchors & akTop, anchors & akBottom,
                            client.height(), referenceSize_.height());
    control->SetBounds(QRect(x.start, y.start, x.size, y.size));
  }
}

void TForm::paintEvent(QPaintEvent* event) {
  if (!painted_) TraceStartup("first paint begins");
  QPainter painter(this);
  painter.fillRect(event->rect(), color_);
  painter.setTransform(view_);
  // A fitted composition ends at its edges, as the window would at that size.
  const QRect layoutArea = composition_ ? QRect(QPoint(0, 0), *composition_) : rect();
  for (const TGraphicControl* control : controls_) {
    const QRect bounds = control->BoundsRect() & layoutArea;
    if (bounds.isEmpty() || !event->region().intersects(view_.mapRect(QRectF(bounds)).toAlignedRect())) continue;
    painter.save();
    painter.setClipRect(bounds, Qt::IntersectClip);
    control->Paint(painter);
    painter.restore();
  }
  if (!painted_) {
    TraceStartup("first paint ends");
    // Runs once this paint has been flushed to the display server.
    QMetaObject::invokeMethod(this, [] { TraceStartup("first frame handed over"); }, Qt::QueuedConnection);
  }
  painted_ = true;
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
    // The primary screen need not start at (0, 0) when there are several.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.x() + std::max(0, (screen.width() - width()) / 2),
         screen.y() + std::max(0, (screen.height() - height()) / 2));
  }
  QWidget::setVisible(visible);
}
