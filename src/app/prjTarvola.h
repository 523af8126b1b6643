// The panel window: a two-by-two grid of order numbers over the background picture, covering the
// primary screen, refreshed by its timer.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Form.h"
#include "Image.h"
#include "Label.h"
#include "NewOrderCue.h"
#include "Shape.h"
#include "Timer.h"

class CellGrid;
struct HealthSettings;
struct LookSettings;
class OperatorLog;
class PanelHealth;
class QScreen;
class ScreenshotServer;
struct RushSettings;
class ShopHours;
class SiteSettings;
class UpdateAtClosing;
class SitePictureDecoder;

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
  // [Display] Highlight and [Sound] Chime: made only when one of them is on.
  std::unique_ptr<NewOrderCue> Cue;
  // [Display] Hours: made only when the key is given.
  std::unique_ptr<ShopHours> Hours;
  // [Display] Hours under the package's units: a new version waits for the closing.
  std::unique_ptr<UpdateAtClosing> UpdateWaits;
  // [Display] Picture: made only when the key is given.
  std::unique_ptr<SitePictureDecoder> SitePictureDecode;
  // [Display] More: how many more orders wait than the cells show; made only when it is on.
  std::unique_ptr<TLabel> MoreOrders;
  // [Display] Cells beyond four: the cells beyond Label5 to Label8, and the panel laid out as their grid.
  std::unique_ptr<CellGrid> Grid;
  // [Health] File, or the package's unit: made only when there is a file to write.
  std::unique_ptr<PanelHealth> Health;
  // [Health] Screenshot, or the package's unit: made only when there is a socket to listen at.
  std::unique_ptr<ScreenshotServer> Screenshots;

  void FormKeyPress(TForm* Sender, char& Key) override;
  void FormClose(TForm* Sender, TCloseAction& Action) override;
  void Timer2Timer(TTimer* Sender);
  void FormCreate(TForm* Sender) override;

 private:
  // What the person who looks after the panel is told: the data module's log, which the form takes
  // once. The render tests build the form without a data module; its lines then go nowhere.
  OperatorLog& LinkLog();
  std::unique_ptr<OperatorLog> quietLog_;
  OperatorLog& log_;

  // [Display] Rotate and Layout=fit, before anything is laid out.
  void TakeShape(const LookSettings& look);
  // [Display] Layout=fit.
  void FitToScreen();
  // [Display] Cells and More: the cells, the count of those waiting beyond them, the rows read.
  void TakeRushSettings(const RushSettings& rush, const std::string& sitePicture);
  // [Display] Color and Picture; the form's colour, which the cue's highlight goes back to.
  QColor TakeLook(const LookSettings& look);
  // [Display] Picture.
  void TakeSitePicture(const std::string& path);
  // [Display] Highlight and [Sound]: made only when one of them is on.
  void TakeCue(const NewOrderCue::Settings& cue, QColor formColor);
  // [Display] Cells: the grid laid out for the screen now there. The built-in picture is cut to the
  // grid's shape at once; the site's is decoded again by its own step.
  enum class GridPicture { BuiltIn, Site };
  void LayOutGrid(GridPicture picture);
  // The number cells in the order the refresh fills them: Label5 to Label8, then the grid's.
  std::vector<TLabel*> NumberCells();
  // How many rows a refresh reads: the cells, and with [Display] More those it counts beyond them.
  int RowsRead();
  // [Health]: the log's state and the frame on the screen, written for a monitor; the frame, for
  // root to ask for.
  void TakeHealth(const HealthSettings& health, const LookSettings& look);
  // The screen changed: the panel is laid out again as at start, for the screen now there.
  void FollowScreen(QScreen* screen, const std::string& sitePicture);
  // [Display] Hours: outside them the screen off and no refresh; at the opening time a refresh at once.
  // A new version installed while open ends the panel at the closing, for its service to start.
  void TakeHours(const SiteSettings& settings);
  void ShopClosed(const std::string& opensAt, std::optional<std::time_t> opensAtTime);
  void ShopOpened();
};

extern TfrmSenha* frmSenha;
