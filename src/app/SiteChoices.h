// What the site chose beyond the panel's design, from the settings file and its drop-ins: each
// addition that a key switches on, made here and nowhere else, and met by the form at two places
// only: once built, and after every refresh has written its cells.
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CellGrid.h"
#include "NewOrderCue.h"
#include "OrderBoard.h"

struct BoardSettings;
struct HealthSettings;
struct LookSettings;
class OperatorLog;
class PanelHealth;
class QScreen;
struct RushSettings;
class ScreenshotServer;
class ShopHours;
class SiteSettings;
class SitePictureDecoder;
class TDados;
class TfrmSenha;
class TLabel;
class UpdateAtClosing;

class SiteChoices {
 public:
  // The form's own design, which the additions lay their cells out alike with.
  struct Design {
    CellGrid::Look cells;
    QColor formColor;
    // The built-in picture, read again where the grid cuts it: not kept beside the form's own.
    std::function<QImage()> background;
  };

  // Reads the settings once and builds what they switch on. `data` is the data module, none in the
  // render tests; `log` is where the form's lines go.
  SiteChoices(TfrmSenha& form, OperatorLog& log, TDados* data, Design design);
  ~SiteChoices();
  SiteChoices(const SiteChoices&) = delete;
  SiteChoices& operator=(const SiteChoices&) = delete;

  // The number cells in the order the refresh fills them: Label5 to Label8, then the grid's.
  std::vector<TLabel*> NumberCells() const;
  // How many rows a refresh reads: the cells, and with [Display] More those it counts beyond them.
  int RowsRead() const;
  // A refresh wrote its cells from `rows` rows.
  void Refreshed(int rows);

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
  // [Display] Preparing and Called: the orders being prepared and the numbers just called beside
  // the ready cells, which the grid then lays out whatever their count.
  std::unique_ptr<OrderBoard> Board;
  // [Health] File, or the package's unit: made only when there is a file to write.
  std::unique_ptr<PanelHealth> Health;
  // [Health] Screenshot, or the package's unit: made only when there is a socket to listen at.
  std::unique_ptr<ScreenshotServer> Screenshots;

 private:
  // [Display] Rotate and Layout=fit, before anything is laid out.
  void TakeShape(const LookSettings& look);
  void FitToScreen();
  // [Display] Cells and More: the cells, the count of those waiting beyond them, the rows read.
  void TakeRushSettings(const RushSettings& rush, const BoardSettings& board, const std::string& sitePicture);
  // [Display] Preparing: the query reads those orders too, for the board and the log.
  void TakePreparing(const BoardSettings& board);
  // [Display] Color and Picture; the form's colour, which the cue's highlight goes back to.
  QColor TakeLook(const LookSettings& look);
  void TakeSitePicture(const std::string& path);
  // Where the picture keeps its own shape: the whole composition but beside the board.
  QRect PictureArea(QSize composition) const;
  void TakeCue(const NewOrderCue::Settings& cue, QColor formColor);
  // [Display] Cells: the grid laid out for the screen now there. The built-in picture is cut to the
  // grid's shape at once; the site's is decoded again by its own step.
  enum class GridPicture { BuiltIn, Site };
  void LayOutGrid(GridPicture picture);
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

  TfrmSenha& form_;
  OperatorLog& log_;
  TDados* data_;
  Design design_;
};
