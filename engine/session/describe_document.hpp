#pragma once
// The open document and its session as one JSON object: the answer of
// `doc.info` and of the commands that install a new document. A summary for
// scripts, plug-ins and assistants; elements are only counted.

#include "base/command_error.hpp"
#include "base/json.hpp"

namespace kestrova {

struct Engine;

// Never fails. Its only effect is filling the session's display-list cache,
// asked for so a frame that ran out of its item budget is reported.
Json describe_document(const Engine& engine);

}  // namespace kestrova
