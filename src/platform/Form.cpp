/*
 * Keeps the controls in the coordinates of an upright layout and maps them to the real window
 * through one transform, view_. A change of size, fit or turn rebuilds view_; the anchor rules
 * then place controls from their recorded rectangles whenever the layout's client has changed.
 * Changes to the picture note when they began to wait, and a paint on the screen clears that mark.
 * Screen changes come in through FollowScreen, which sizes, notifies and places in that order.
 */
#include "Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "AnsiText.h"
#include "Application.h"
#include "StartupTrace.h"

namespace {

// round(value × numerator ÷ denominator) with halves rounded up, for non-negative operands.
int ScaledRound(int value, int numerator, int denominator) {
  // The 2LL makes the product 64-bit, so large pixel sizes do not overflow. 3 × 1 ÷ 2 gives (6 +
  // 2) / 4 = 2.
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
  // With start 100 and size 50, a client growing from 400 to 800 moves the centre from 125 to 250
  // and the start to 225. Taking off the same truncated half keeps odd sizes in place when the
  // client is unchanged.
  return {ScaledRound(centre, client, referenceClient) - reference.size / 2, reference.size};
}

}  // namespace

void TForm::SetColor(QColor color) {
  if (color == color_) return;
  color_ = color;
  ChangeWaits();
  update();
}

void TForm::SetDark(bool dark) {
  if (dark == dark_) return;
  dark_ = dark;
  ChangeWaits();
  update();
}

TForm::TForm(QSize clientSize, QColor color) : color_(color) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  // Qt then does not clear the background, so paintEvent must fill the whole exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  resize(clientSize);
  referenceSize_ = clientSize;
}

void TForm::SetWidth(int width) {
  QSize client = LayoutClient();
  client.setWidth(width);
  SetClient(client);
}

void TForm::SetHeight(int height) {
  QSize client = LayoutClient();
  client.setHeight(height);
  SetClient(client);
}

void TForm::SetClient(QSize client) {
  if (composition_) {
    *composition_ = client;
  } else {
    // Upright undoes itself, so it also turns a layout size back into a window size.
    resize(Upright(client));
  }
  // A hidden widget gets its resize event only when shown, so the view and rules are brought up to
  // date here.
  UpdateView();
  ApplyAnchorRules();
}

void TForm::FitComposition(QSize composition) {
  composition_ = composition;
  resize(QGuiApplication::primaryScreen()->size());
  UpdateView();
  ApplyAnchorRules();
}

void TForm::Turn(int quarterTurns) {
  // Read before turns_ changes, since LayoutClient depends on it: an upright 1920×1080 client
  // stays so while the window becomes 1080×1920.
  const QSize client = LayoutClient();
  // Brings negative turns into 0 to 3, the range of the table in UpdateView: -1 becomes 3.
  turns_ = (quarterTurns % 4 + 4) % 4;
  if (!composition_) resize(Upright(client));
  UpdateView();
}

QSize TForm::LayoutScreenSize() const {
  return composition_ ? *composition_ : ScreenSize();
}

QSize TForm::ScreenSize() const {
  return Upright(QGuiApplication::primaryScreen()->size());
}

QSize TForm::DrawnSize(QRect rect) const {
  return Upright(view_.mapRect(QRectF(rect)).toAlignedRect().size());
}

void TForm::UpdateView() {
  // The layout onto the upright window: scaled to fit and centred when fitted.
  const QSize upright = Upright(size());
  QTransform fit;
  if (composition_ && !composition_->isEmpty()) {
    // A 1000×500 composition in a 1920×1080 window gets min(1.92, 2.16) = 1.92, is drawn 960 high
    // and starts 60 down.
    const qreal scale =
        std::min(qreal(upright.width()) / composition_->width(), qreal(upright.height()) / composition_->height());
    fit.translate((upright.width() - composition_->width() * scale) / 2,
                  (upright.height() - composition_->height() * scale) / 2);
    fit.scale(scale, scale);
  }
  // The upright window onto the real one, turned clockwise.
  const qreal w = width(), h = height();
  static const QTransform identity;
  const QTransform turning[] = {identity, QTransform(0, 1, -1, 0, w, 0), QTransform(-1, 0, 0, -1, w, h),
                                QTransform(0, -1, 1, 0, 0, h)};
  // Qt applies the left factor first: fit, then turn.
  view_ = fit * turning[turns_];
  ChangeWaits();
  update();
}

void TForm::InvalidateRect(QRect rect) {
  ChangeWaits();
  // A fractional scale spreads an edge over the next pixel.
  update(view_.isIdentity() ? rect : view_.mapRect(QRectF(rect)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateView();
  // A fitted layout does not depend on the window's size, and laidOutFor_ spares a second pass for
  // a size already handled.
  if (!composition_ && size() != laidOutFor_) ApplyAnchorRules();
}

void TForm::TakeAnchorRules() {
  referenceSize_ = LayoutClient();
  rules_.clear();
  for (TGraphicControl* control : controls_) rules_.push_back({control, control->BoundsRect()});
}

void TForm::ApplyAnchorRules() {
  const QSize client = LayoutClient();
  laidOutFor_ = size();
  // Starting from the recorded rectangles keeps rounding errors from adding up over repeated
  // resizes.
  for (const auto& [control, reference] : rules_) {
    const TAnchors anchors = control->Anchors();
    const Span x = Anchored({reference.left(), reference.width()}, anchors & akLeft, anchors & akRight, client.width(),
                            referenceSize_.width());
    const Span y = Anchored({reference.top(), reference.height()}, anchors & akTop, anchors & akBottom, client.height(),
                            referenceSize_.height());
    control->SetBounds(QRect(x.start, y.start, x.size, y.size));
  }
}

void TForm::paintEvent(QPaintEvent* event) {
  const bool onScreen = !snapshotting_;
  if (!painted_ && onScreen) TraceStartup("first paint begins");
  QPainter painter(this);
  if (dark_) {
    // Filled before the view is set, because the event's rectangle is in window coordinates.
    painter.fillRect(event->rect(), Qt::black);
    if (onScreen) Painted();
    return;
  }
  painter.fillRect(event->rect(), color_);
  painter.setTransform(view_);
  // A fitted composition ends at its edges, as the window would at that size.
  const QRect layoutArea(QPoint(0, 0), LayoutClient());
  for (const TGraphicControl* control : controls_) {
    const QRect bounds = control->BoundsRect() & layoutArea;
    if (bounds.isEmpty() || !event->region().intersects(view_.mapRect(QRectF(bounds)).toAlignedRect())) continue;
    painter.save();
    // Set under the view, so the clip is in layout coordinates; restore drops it along with
    // whatever the control changed in the painter.
    painter.setClipRect(bounds, Qt::IntersectClip);
    control->Paint(painter);
    painter.restore();
  }
  if (!onScreen) return;
  if (!painted_) {
    TraceStartup("first paint ends");
    // Runs once this paint has been flushed to the display server.
    QMetaObject::invokeMethod(
        this, [] { TraceStartup("first frame handed over"); }, Qt::QueuedConnection);
  }
  painted_ = true;
  Painted();
}

QImage TForm::Snapshot() {
  // grab() runs paintEvent before it returns; the destructor clears the flag even if an exception
  // escapes.
  struct Snapshotting {
    explicit Snapshotting(bool& flag) : flag_(flag) { flag_ = true; }
    ~Snapshotting() { flag_ = false; }
    bool& flag_;
  } snapshotting(snapshotting_);
  return grab().toImage();
}

TForm::Frame TForm::CurrentFrame() const {
  const QWindow* window = windowHandle();
  return {lastPainted_, changeWaitingSince_, window && window->isExposed()};
}

void TForm::ChangeWaits() {
  // Keeps the earliest unpainted change, so the wait is measured from the first of several.
  if (!changeWaitingSince_) changeWaitingSince_ = std::chrono::steady_clock::now();
}

void TForm::Painted() {
  lastPainted_ = std::chrono::system_clock::now();
  changeWaitingSince_.reset();
}

void TForm::keyPressEvent(QKeyEvent* event) {
  const std::string typed = ToAnsi(event->text());
  // The handler gets a copy of each character, so what it writes to the key goes no further.
  for (char key : typed) FormKeyPress(this, key);
  if (typed.empty()) QWidget::keyPressEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = caHide;
  FormClose(this, action);
  // The window stays on screen until the program's exit steps release it.
  event->ignore();
  // Any action but caNone ends the program when this is the main window.
  if (action != caNone && Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::setVisible(bool visible) {
  if (visible && !shownBefore_) {
    shownBefore_ = true;
    PlaceOn(*QGuiApplication::primaryScreen());
  }
  QWidget::setVisible(visible);
}

void TForm::PlaceOn(const QScreen& screen) {
  // The primary screen need not start at (0, 0) when there are several.
  const QRect area = screen.geometry();
  // A window larger than the screen starts at the screen's top left corner instead of outside it.
  move(area.x() + std::max(0, (area.width() - width()) / 2), area.y() + std::max(0, (area.height() - height()) / 2));
}

void TForm::FollowScreen() {
  QScreen* screen = ScreenWatch::Present();
  if (screen && composition_) resize(screen->size());
  if (onScreenChange_) onScreenChange_(screen);
  // Placed last, as the handler may have changed the window's size and centring depends on it.
  if (screen) PlaceOn(*screen);
}
