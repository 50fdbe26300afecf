#include <gtest/gtest.h>

#include <sstream>

#include "foundation/model/Undos.h"

namespace {

// A step named by one letter that writes what it runs into a shared log.
class TLogTask : public TTask {
public:
  TLogTask(std::string Name, std::string* Log) : FName(std::move(Name)), FLog(Log) {}
  std::string GetUndoCaption() override { return FName; }
  void ExecuteUndo() override { *FLog += "u" + FName + " "; }
  void ExecuteRedo() override { *FLog += "r" + FName + " "; }

private:
  std::string FName;
  std::string* FLog;
};

std::string TaskNames(const TUndo& undo) {
  std::string s;
  for (TTask* task : undo.Tasks()) s += task->UndoCaption();
  return s;
}

// Runs a sequence of operations: "+A" records step A, "u"/"r" undo/redo, "U5"/"R5" DoUndo and
// DoRedo with a count, "-A" drops step A, "c" clears, "lock"/"unlock" brackets with BeginUpdate,
// "off"/"on" sets and clears the disable flag.
void RunOps(TUndo& undo, const std::string& ops, std::string& log) {
  std::istringstream in(ops);
  std::string op;
  while (in >> op) {
    if (op[0] == '+') undo.AddTask(New<TLogTask>(op.substr(1), &log));
    else if (op[0] == '-') undo.DropTasks([&](TTask* t) { return t->UndoCaption() == op.substr(1); });
    else if (op == "u") undo.Undo();
    else if (op == "r") undo.Redo();
    else if (op[0] == 'U') undo.DoUndo(std::stoi(op.substr(1)));
    else if (op[0] == 'R') undo.DoRedo(std::stoi(op.substr(1)));
    else if (op == "c") undo.Clear();
    else if (op == "lock") undo.BeginUpdate();
    else if (op == "unlock") undo.EndUpdate();
    else if (op == "off") undo.SetDontAddUndo(true);
    else if (op == "on") undo.SetDontAddUndo(false);
    else FAIL() << "unknown op " << op;
  }
}

struct THistoryCase {
  const char* Ops;
  const char* Log;    // the steps run, in order
  const char* Tasks;  // the steps left in the history
  bool CanUndo;
  bool CanRedo;
  const char* Last;  // caption of LastTask, "" for null
};

}  // namespace

TEST(Undo, OperationSequences) {
  const THistoryCase cases[] = {
      {"", "", "", false, false, ""},
      {"+A", "", "A", true, false, "A"},
      {"+A u", "uA ", "A", false, true, ""},
      {"+A u r", "uA rA ", "A", true, false, ""},
      {"+A u r +B", "uA rA ", "AB", true, false, "B"},
      {"+A +B +C u u r r", "uC uB rB rC ", "ABC", true, false, ""},
      {"+A +B +C u +D", "uC ", "ABD", true, false, "D"},
      {"+A +B u u +C", "uB uA ", "C", true, false, "C"},
      {"+A +B U5", "uB uA ", "AB", false, true, ""},
      {"+A +B U5 R5", "uB uA rA rB ", "AB", true, false, ""},
      {"+A u u r r", "uA rA ", "A", true, false, ""},
      {"+A +B u c +C", "uB ", "C", true, false, "C"},
      {"+A u c", "uA ", "", false, false, ""},
      {"lock +A unlock", "", "", false, false, ""},
      {"off +A on +B", "", "B", true, false, "B"},
      // Dropping steps keeps the position on the steps that remain.
      {"+A +B +C -B", "", "AC", true, false, "C"},
      {"+A +B +C -C", "", "AB", true, false, ""},
      {"+A +B +C u -C u", "uC uB ", "AB", true, true, ""},
      {"+A +B +C u u -A r r", "uC uB rB rC ", "BC", true, false, ""},
      {"+A +B u -A", "uB ", "B", false, true, ""},
      {"+A +B u -B", "uB ", "A", true, false, ""},
      {"+A +B u u -A -B", "uB uA ", "", false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ops);
    TOwned<TUndo> undo(New<TUndo>());
    std::string log;
    RunOps(*undo, c.Ops, log);
    EXPECT_EQ(log, c.Log);
    EXPECT_EQ(TaskNames(*undo), c.Tasks);
    EXPECT_EQ(undo->CanUndo(), c.CanUndo);
    EXPECT_EQ(undo->CanRedo(), c.CanRedo);
    EXPECT_EQ(undo->LastTask() ? undo->LastTask()->UndoCaption() : "", c.Last);
  }
}

TEST(Undo, StepsRunLockedAndErrorsReleaseTheLock) {
  struct TRecordingTask : TTask {
    bool Throw = false;
    bool SawLock = false;
    void ExecuteUndo() override {
      SawLock = UndoList()->DontAddUndo();
      UndoList()->AddTask(New<TTask>());  // recorded by the step's own change: dropped
      if (Throw) throw Exception("failed");
    }
  };
  TOwned<TUndo> undo(New<TUndo>());
  auto* task = New<TRecordingTask>();
  undo->AddTask(task);
  undo->Undo();
  EXPECT_TRUE(task->SawLock);
  EXPECT_EQ(undo->Tasks().size(), 1u);
  EXPECT_FALSE(undo->DontAddUndo());

  undo->Redo();
  task->Throw = true;
  EXPECT_THROW(undo->Undo(), Exception);
  EXPECT_FALSE(undo->DontAddUndo());
  EXPECT_TRUE(undo->CanUndo());  // the failed step still counts as done
  EXPECT_FALSE(undo->CanRedo());
}
