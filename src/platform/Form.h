// A top-level window that paints its graphic controls itself, in the order they were created,
// each clipped to its rectangle, over its background colour.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QTransform>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "Component.h"
#include "GraphicControl.h"
#include "ScreenWatch.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QWidget, public TComponent {
 public:
  // `clientSize` is the design size; the anchor rules are taken against it once the form is built.
  TForm(QSize clientSize, QColor color);

  QWidget* Window() override { return this; }
  // The colour around and behind the controls; a change repaints the form.
  void SetColor(QColor color);
  // A dark form is all black, its controls not drawn: a screen that cannot be powered down shows
  // nothing.
  void SetDark(bool dark);
  void DoCreate() override { FormCreate(this); }

  // Each change applies the anchor rules for the new client size.
  void SetWidth(int width);
  void SetHeight(int height);

  // From now on the controls are laid out as if the screen were `composition`, and that whole
  // composition is drawn scaled uniformly to the largest size that fits the window, centred, with
  // the form's colour around it. The window itself takes the primary screen's size.
  void FitComposition(QSize composition);
  bool Fitted() const { return composition_.has_value(); }
  // From now on the form is drawn turned by `quarterTurns` quarter turns clockwise, for a screen
  // mounted on its side or upside down: the controls are laid out for the upright client, which a
  // quarter turn makes the window's size with width and height exchanged.
  void Turn(int quarterTurns);
  // The screen size to lay the controls out for: the primary screen's (upright), or the
  // composition's.
  QSize LayoutScreenSize() const;
  // The primary screen's size as the upright layout sees it.
  QSize ScreenSize() const;
  // Where the layout's coordinates land in the window.
  const QTransform& View() const { return view_; }
  // How many of the window's pixels a rectangle of the layout covers, width along its width.
  QSize DrawnSize(QRect rect) const;

  // Called once the screens have settled after a change, with the screen the window now belongs
  // on (none while there is no screen at all), before the window is placed on it; a fitted window
  // has already taken that screen's size.
  void SetOnScreenChange(std::function<void(QScreen*)> handler) { onScreenChange_ = std::move(handler); }

  // Records every control's rectangle and anchors at the current client size; the rules always
  // start from these values.
  void TakeAnchorRules();

  // Asks the window to close: the close handler runs, and closing the main window ends the program.
  void Close() { close(); }

  // How current the picture on the screen is: when the form was last painted, since when a change
  // waits to be painted (none while the picture is up to date), and whether the window system shows
  // the window at all.
  struct Frame {
    std::optional<std::chrono::system_clock::time_point> lastPainted;
    std::optional<std::chrono::steady_clock::time_point> changeWaitingSince;
    bool exposed = false;
  };
  Frame CurrentFrame() const;
  // The form as it would be painted now, for a look from afar: what reached the screen, and the
  // frame's account of it above, stay as they were.
  QImage Snapshot();

  void InsertControl(TGraphicControl& control) { controls_.push_back(&control); }
  // Repaints what lies under `rect`, in the layout's coordinates.
  void InvalidateRect(QRect rect);

 protected:
  virtual void FormCreate(TForm* /*Sender*/) {}
  virtual void FormKeyPress(TForm* /*Sender*/, char& /*Key*/) {}
  virtual void FormClose(TForm* /*Sender*/, TCloseAction& /*Action*/) {}

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void setVisible(bool visible) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct AnchorRule {
    TGraphicControl* control;
    QRect reference;
  };
  void ApplyAnchorRules();
  void SetClient(QSize client);
  // A size in the window's coordinates as the upright layout sees it, and back.
  QSize Upright(QSize size) const { return turns_ % 2 ? size.transposed() : size; }
  QSize LayoutClient() const { return composition_ ? *composition_ : Upright(size()); }
  void UpdateView();
  void FollowScreen();
  void PlaceOn(const QScreen& screen);
  void ChangeWaits();
  void Painted();

  QColor color_;
  bool dark_ = false;
  bool painted_ = false;
  bool snapshotting_ = false;  // painting into a snapshot, not onto the screen
  std::optional<std::chrono::system_clock::time_point> lastPainted_;
  std::optional<std::chrono::steady_clock::time_point> changeWaitingSince_;
  std::vector<TGraphicControl*> controls_;
  std::vector<AnchorRule> rules_;
  QSize referenceSize_;
  QSize laidOutFor_;                  // the client size the rules were last applied for
  std::optional<QSize> composition_;  // the layout's client size when fitted
  int turns_ = 0;
  QTransform view_;
  bool shownBefore_ = false;
  std::function<void(QScreen*)> onScreenChange_;
  ScreenWatch screens_{[this] { FollowScreen(); }};
};
