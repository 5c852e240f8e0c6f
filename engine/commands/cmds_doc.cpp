#include "engine/commands/cmds_doc.hpp"

#include "engine/session/command_context.hpp"
#include "engine/session/describe_document.hpp"

namespace kestrova {

CommandExpected<CommandOutcome> cmd_doc_info(CommandContext& run) {
  return describe_document(run.engine);
}

}  // namespace kestrova
