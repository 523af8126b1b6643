// The panel window: a two-by-two grid of order numbers over the background picture, covering the
// primary screen, refreshed by its timer.
#pragma once

#include <memory>
#include <vector>

#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "Shape.h"
#include "SiteChoices.h"
#include "Timer.h"

class OperatorLog;

class TfrmSenha : public TForm {
 public:
  TfrmSenha();
  ~TfrmSenha() override;

  TImage Image1;
  TShape Shape1;
  TShape Shape2;
  TLabel Label1;
  TLabel Label2;
  TLabel Label3;
  TLabel Label4;
  TLabel Label7;
  TLabel Label8;
  TLabel Label5;
  TLabel Label6;
  TTimer Timer2;

 private:
  // What the person who looks after the panel is told: the data module's log, which the form takes
  // once. The render tests build the form without a data module; its lines then go nowhere. Both
  // outlive the site's choices, which follow the log.
  OperatorLog& LinkLog();
  std::unique_ptr<OperatorLog> quietLog_;
  OperatorLog& log_;

 public:
  // What the site chose beyond the design: made last, once the design is built.
  std::unique_ptr<SiteChoices> Choices;

  void FormKeyPress(TForm* Sender, char& Key) override;
  void FormClose(TForm* Sender, TCloseAction& Action) override;
  void Timer2Timer(TTimer* Sender);
  void FormCreate(TForm* Sender) override;
};

extern TfrmSenha* frmSenha;
