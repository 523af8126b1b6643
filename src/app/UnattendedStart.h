// Whether nobody stands in front of the screen to answer the connection warning at start, as under
// the kiosk's service, which says so with PAINEL_UNATTENDED=1. A failed connection at start then
// does not end the program: the panel comes up and connects at the first refresh that reaches the
// database, as it does after an outage. Started by hand, the panel warns and ends as always.
#pragma once

bool UnattendedStart();
