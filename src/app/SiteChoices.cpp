#include "SiteChoices.h"

#include <QScreen>

#include "Application.h"
#include "BoardSettings.h"
#include "CueSettings.h"
#include "HealthSettings.h"
#include "LookSettings.h"
#include "MoreOrders.h"
#include "OperatorLog.h"
#include "OrderQuery.h"
#include "PanelHealth.h"
#include "RushSettings.h"
#include "ScreenPower.h"
#include "ScreenshotServer.h"
#include "ShopHours.h"
#include "SitePicture.h"
#include "SitePictureDecoder.h"
#include "SiteSettings.h"
#include "UpdateAtClosing.h"
#include "dmDados.h"
#include "prjTarvola.h"

SiteChoices::SiteChoices(TfrmSenha& form, OperatorLog& log, TDados* data, Design design)
    : form_(form), log_(log), data_(data), design_(std::move(design)) {
  // Each room reads its own keys, in this order: the turn and the fit first, as every later step
  // lays out within them; the grid, which makes the cells that the colour, the cue and the refresh
  // take; the colour and the picture, decoded for the grid's shape; the cue; the following of the
  // screen; the health file, which hears of every change from here on; the hours last, as they may
  // close the panel at once.
  const SiteSettings settings(SettingsPath());
  const LookSettings look = ReadLookSettings(settings);
  TakeShape(look);
  const bool fitted = look.Layout == PanelLayout::Fit;
  TakeRushSettings(ReadRushSettings(settings, fitted), ReadBoardSettings(settings, fitted), look.Picture);
  const QColor color = TakeLook(look);
  TakeCue(ReadCueSettings(settings), color);
  form_.SetOnScreenChange([this, picture = look.Picture](QScreen* screen) { FollowScreen(screen, picture); });
  TakeHealth(ReadHealthSettings(settings), look);
  TakeHours(settings);
}

SiteChoices::~SiteChoices() {
  Application->SetOnAbruptEnd(nullptr);
  form_.SetOnScreenChange(nullptr);
  // The log outlives the form: the data module is released after it.
  log_.SetOnStateChange(nullptr);
}

std::vector<TLabel*> SiteChoices::NumberCells() const {
  if (Grid) return Grid->Numbers();
  return {&form_.Label5, &form_.Label6, &form_.Label7, &form_.Label8};
}

int SiteChoices::RowsRead() const {
  return ::RowsRead(static_cast<int>(NumberCells().size()), MoreOrders != nullptr);
}

void SiteChoices::Refreshed(int rows) {
  if (MoreOrders)
    MoreOrders->SetCaption(MoreOrdersText(rows - static_cast<int>(NumberCells().size()), MostCountedBeyondCells));
  if (Board) {
    std::vector<std::string> captions;
    for (const TLabel* cell : NumberCells()) captions.push_back(cell->Caption());
    Board->ReadyCells(captions, design_.cells.noOrder);
  }
  if (Cue) Cue->Refreshed();
}

void SiteChoices::TakeShape(const LookSettings& look) {
  if (look.RotateDegrees) form_.Turn(look.RotateDegrees / 90);
  if (look.Layout == PanelLayout::Fit) FitToScreen();
}

void SiteChoices::FitToScreen() {
  // Laid out as if the screen were the picture's size, then scaled to the real one. A number too
  // long for its cell shrinks until it fits whole, where the described layout cuts it.
  form_.FitComposition(form_.Image1.BoundsRect().size());
  for (TLabel* cell : {&form_.Label5, &form_.Label6, &form_.Label7, &form_.Label8}) cell->SetShrinkToFit(true);
}

void SiteChoices::TakeRushSettings(const RushSettings& rush, const BoardSettings& board,
                                   const std::string& sitePicture) {
  const CellGrid::Look& cells = design_.cells;
  if (rush.More)
    MoreOrders = std::make_unique<TLabel>(form_, MoreOrdersPlace, akLeft | akTop, cells.headingFont, cells.color, "");
  if (rush.Cells > 4 || board.On()) {
    Grid = std::make_unique<CellGrid>(form_,
                                      CellGrid::Panel{&form_.Image1,
                                                      {&form_.Shape1, &form_.Shape2},
                                                      {&form_.Label1, &form_.Label2, &form_.Label3, &form_.Label4},
                                                      {&form_.Label5, &form_.Label6, &form_.Label7, &form_.Label8},
                                                      MoreOrders.get()},
                                      rush.Cells, cells);
    if (board.On())
      Board = std::make_unique<OrderBoard>(form_, *Grid, board,
                                           OrderBoard::Look{cells.headingFont, cells.numberFont, cells.color});
    LayOutGrid(sitePicture.empty() ? GridPicture::BuiltIn : GridPicture::Site);
  }
  // The data module reads as many rows as the panel shows and counts.
  if (data_) data_->ReadRows(RowsRead());
  if (rush.More) log_.ShowsAtMost(rush.Cells, MostCountedBeyondCells);
  if (!board.Preparing.empty()) TakePreparing(board);
}

void SiteChoices::TakePreparing(const BoardSettings& board) {
  log_.CountsPreparing(MostPreparingCounted);
  if (!data_) return;
  data_->ReadPreparing(board.Preparing, PreparingRowsRead, [this](const OrderDatabase::Numbers& read) {
    // An order without a number tells a customer nothing; it is counted all the same.
    std::vector<std::string> numbers;
    for (const auto& number : read)
      if (number && !number->empty()) numbers.push_back(*number);
    Board->ShowPreparing(numbers, static_cast<int>(read.size()) == PreparingRowsRead);
    log_.PreparingRead(static_cast<int>(read.size()));
  });
}

QColor SiteChoices::TakeLook(const LookSettings& look) {
  const QColor color = look.Color ? QColor::fromRgb(*look.Color) : design_.formColor;
  form_.SetColor(color);
  if (!look.Picture.empty()) TakeSitePicture(look.Picture);
  return color;
}

void SiteChoices::TakeCue(const NewOrderCue::Settings& cue, QColor formColor) {
  if (cue.On()) Cue = std::make_unique<NewOrderCue>(NumberCells(), design_.cells.noOrder, formColor, cue);
}

void SiteChoices::TakeHealth(const HealthSettings& health, const LookSettings& look) {
  if (!health.ScreenshotSocket.empty())
    Screenshots = std::make_unique<ScreenshotServer>(health.ScreenshotSocket, [this] { return form_.Snapshot(); });
  if (health.File.empty()) return;
  Health = std::make_unique<PanelHealth>(
      health.File,
      RunningPanel(look.Layout == PanelLayout::Fit ? "fit" : "design", static_cast<int>(NumberCells().size())),
      PanelHealth::Panel{[this] { return form_.CurrentFrame(); }}, log_.State());
  log_.SetOnStateChange([health = Health.get()](const PanelState& state) { health->StateChanged(state); });
}

void SiteChoices::TakeHours(const SiteSettings& settings) {
  // Before the hours, which may close the panel at once: the panel starts open. Without hours
  // there is no closing to wait for.
  UpdateWaits = UpdateAtClosingUnderTheService(
      {[this] { return log_.State().ordersShown == 0; }, [] { Application->Terminate(); }});
  Hours = ReadShopHours(settings, {[this](const std::string& opensAt, std::optional<std::time_t> opensAtTime) {
                                     ShopClosed(opensAt, opensAtTime);
                                   },
                                   [this] { ShopOpened(); }, [] { Application->TimerTicked(); }});
  if (!Hours) UpdateWaits.reset();
  // A panel that dies with its screen's connection says it no longer shows, and leaves no mark.
  if (Health || UpdateWaits)
    Application->SetOnAbruptEnd([this] {
      if (Health) Health->LastWord();
      UpdateWaits.reset();
    });
}

void SiteChoices::LayOutGrid(GridPicture picture) {
  const QSize composition = Board ? Board->LayOut(form_.ScreenSize()) : Grid->LayOut(form_.ScreenSize());
  // The site's picture is decoded again for the new shape; until then it is stretched to it.
  if (picture == GridPicture::BuiltIn) {
    const QImage background = design_.background();
    form_.Image1.SetPicture(PictureBeside(background, composition, PictureArea(composition)));
  }
}

QRect SiteChoices::PictureArea(QSize composition) const {
  return Board ? Board->PictureArea() : QRect(QPoint(0, 0), composition);
}

void SiteChoices::TakeSitePicture(const std::string& path) {
  // Decoded at the size it is drawn: the screen's own resolution in the fit layout; beside the
  // board, in its own area's shape.
  const QRect box = PictureArea(form_.Image1.BoundsRect().size());
  const QSize drawn = form_.DrawnSize(box);
  if (!SitePictureDecode)
    SitePictureDecode = std::make_unique<SitePictureDecoder>([this](QImage picture) {
      const QSize composition = form_.Image1.BoundsRect().size();
      form_.Image1.SetPicture(Board ? PictureBeside(picture, composition, PictureArea(composition))
                                    : std::move(picture));
    });
  SitePictureDecode->Start(path, box.size(), drawn);
}

void SiteChoices::FollowScreen(QScreen* screen, const std::string& sitePicture) {
  if (!screen) {
    log_.ScreenGone();
    return;
  }
  form_.FormCreate(&form_);
  if (Grid) LayOutGrid(sitePicture.empty() ? GridPicture::BuiltIn : GridPicture::Site);
  // The fitted picture is decoded at the size the screen draws it.
  if (form_.Fitted() && !sitePicture.empty()) TakeSitePicture(sitePicture);
  log_.ScreenFilled(screen->size().width(), screen->size().height());
}

void SiteChoices::ShopClosed(const std::string& opensAt, std::optional<std::time_t> opensAtTime) {
  form_.Timer2.SetEnabled(false);
  form_.SetDark(true);
  // The numbers called were today's.
  if (Board) Board->Forget();
  const ScreenPowerReport power = PowerScreenDown();
  std::optional<OperatorLog::Clock::time_point> opens;
  if (opensAtTime) opens = OperatorLog::Clock::from_time_t(*opensAtTime);
  log_.Closed(opensAt, power.done, power.failed, opens);
  if (UpdateWaits && UpdateWaits->Closed()) Application->Terminate();
}

void SiteChoices::ShopOpened() {
  if (UpdateWaits) UpdateWaits->Opened();
  const ScreenPowerReport power = PowerScreenUp();
  form_.SetDark(false);
  log_.Opened(power.done, power.failed);
  // A night is often longer than the server keeps an idle connection: the first refresh finds one
  // that works instead of failing on the night's.
  if (data_) data_->Conexao.CloseIfGone();
  form_.Timer2.SetEnabled(true);
  form_.Timer2.TickNow();
}
