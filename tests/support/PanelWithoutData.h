// The panel window as the render tests build it: without a data module, and so without its
// refresh, which reads the data module's query every 3.5 s; a test under emulation or beside
// others outlasts that interval.
#pragma once

#include "prjTarvola.h"

class PanelWithoutData : public TfrmSenha {
 public:
  PanelWithoutData() { Timer2.SetEnabled(false); }
};
