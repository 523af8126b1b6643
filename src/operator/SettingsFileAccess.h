// Whether a user can use the settings file: read it, or create it at the first start. The reader
// takes a file it cannot open for an empty one, so without this check a wrong owner or mode shows
// only as a failed connection.
#pragma once

#include <string>

// What keeps the running program from using the file at `path`, as a sentence naming the owner
// and mode at fault; empty when nothing does.
std::string SettingsFileProblem(const std::string& path);

// The same for the system user `user` (the service's user, for a check run by someone else);
// empty when nothing keeps that user from the file. Throws Exception when there is no such user.
std::string SettingsFileProblemFor(const std::string& path, const std::string& user);
