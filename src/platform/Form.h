// A top-level window that paints its graphic controls itself, in the order they were created,
// each clipped to its rectangle, over its background colour.
#pragma once

#include <QColor>
#include <QSize>
#include <QWidget>
#include <vector>

#include "Component.h"
#include "GraphicControl.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QWidget, public TComponent {
 public:
  // `clientSize` is the design size; the anchor rules are taken against it once the form is built.
  TForm(QSize clientSize, QColor color);

  QWidget* Window() override { return this; }
  void DoCreate() override { FormCreate(this); }

  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }
  // Each change applies the anchor rules for the new client size.
  void SetWidth(int width);
  void SetHeight(int height);

  // Records every control's rectangle and anchors at the current client size; the rules always
  // start from these values.
  void TakeAnchorRules();

  // Asks the window to close: the close handler runs, and closing the main window ends the program.
  void Close() { close(); }

  void InsertControl(TGraphicControl& control) { controls_.push_back(&control); }

 protected:
  virtual void FormCreate(TForm* /*Sender*/) {}
  virtual void FormKeyPress(TForm* /*Sender*/, char& /*Key*/) {}
  virtual void FormClose(TForm* /*Sender*/, TCloseAction& /*Action*/) {}

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void setVisible(bool visible) override;

 private:
  struct AnchorRule {
    TGraphicControl* control;
    QRect reference;
  };
  void ApplyAnchorRules();

  QColor color_;
  std::vector<TGraphicControl*> controls_;
  std::vector<AnchorRule> rules_;
  QSize referenceSize_;
  bool shownBefore_ = false;
};
