// What painel-check asks the database, connected as the panel is: the server and the encryption,
// the order statement as each refresh runs it, its plan, the rows flagged now, and the account's
// rights.
#pragma once

struct OptionalSettings;
struct OrderDatabase;

// `dados` holds the settings file's connection values; returns the verdict.
int CheckDatabase(OrderDatabase& dados, const OptionalSettings& optional);
