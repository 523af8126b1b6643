// What the application object owns: built whole by its constructor, then given its creation
// handler. A component with a window can become the main window.
#pragma once

class QWidget;

class TComponent {
 public:
  virtual ~TComponent() = default;
  // The creation handler; errors it lets escape go to the general error report.
  virtual void DoCreate() {}
  virtual QWidget* Window() { return nullptr; }
};

// A component with no window of its own, holding the program's non-visual objects.
class TDataModule : public TComponent {};
