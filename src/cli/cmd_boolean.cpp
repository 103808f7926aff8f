// kelvane-cli boolean: the editor's Boolean operation on two objects of a project, saved.
//
// The operands are handed to BooleanCombine exactly as the editor hands over operand A (from the
// context menu) and the picked operand B, so the saved result equals the editor's for the same
// objects. The refusals the editor shows or silently ignores become errors here: nothing is
// written, and the status is 1 with the reason (an empty result among them).
#include <string>

#include "app/resources.h"
#include "cli/commands.h"
#include "editing/boolean.h"

namespace {

constexpr const char* BooleanUsage =
    "boolean IN.kvx difference|intersection|union A B OUT.kvx";

struct OperationName {
  const char* name;
  int32_t op;
};

constexpr OperationName OperationNames[] = {
    {"difference", BooleanDifference},
    {"intersection", BooleanIntersection},
    {"union", BooleanUnion},
};

// Why the operation was refused, for a status other than BooleanDone.
std::string RefusalText(BooleanStatus status) {
  switch (status) {
    case BooleanSameOperand: return "A and B are the same object; nothing to combine";
    case BooleanBadOperands:
      return "an operand is a group, a member of a group or the all-objects object";
    case BooleanNoMemory: return BooleanNoMemoryMessage;
    case BooleanTableFull: return BooleanSceneFullMessage;
    case BooleanEmpty: return BooleanEmptyMessage;
    default: return "the operation was refused";
  }
}

}  // namespace

int CliBoolean(const CliArgs& args) {
  if (args.size() != 5) return CliUsage(BooleanUsage);
  const OperationName* operation = nullptr;
  for (const OperationName& o : OperationNames)
    if (args[1] == o.name) operation = &o;
  if (operation == nullptr) {
    CliFail("unknown Boolean operation '" + args[1] + "'");
    return CliUsage(BooleanUsage);
  }

  auto s = NewStartupScene();
  float light[3];
  std::string error;
  if (!OpenProject(*s, args[0], light, error)) return CliFail(error);
  int32_t a = 0, b = 0;
  if (!FindObjectNumber(*s, args[2], a, error) || !FindObjectNumber(*s, args[3], b, error))
    return CliFail(error);
  // The editor refuses a difference of an object with itself before combining anything.
  if (operation->op == BooleanDifference && a == b)
    return CliFail("cannot subtract object " + args[2] + " from itself");

  const BooleanResult result = BooleanCombine(*s, operation->op, a, b);
  if (result.Status != BooleanDone)
    return CliFail("cannot combine objects " + args[2] + " and " + args[3] + ": " +
                   RefusalText(result.Status));
  if (!SaveProject(*s, args[4], light, error)) return CliFail(error);
  return 0;
}
