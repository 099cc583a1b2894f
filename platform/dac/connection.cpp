/*
 * Wraps one driver link with settings lookup, events, nested transactions and error handling. The
 * calls that reach the driver follow one path: claim the connection for this thread, check that it
 * is open, send a BEGIN that was put off, run the driver call, and pass failures through rethrow,
 * which masks the password and drops a dead link. transactionLevel_ counts the nesting, where 1 is
 * the real transaction and higher levels are savepoints. On PostgreSQL, BEGIN and COMMIT can
 * travel with a batch, and three flags track what has been asked for and what has already
 * happened.
 */
#include "platform/dac/connection.h"

#include "platform/dac/aliases.h"
#include "platform/dac/errors.h"
#include "platform/db/dbtypes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"

#include <utility>

namespace dac {
namespace {

// Marks the calling thread as the one inside the connection for a call.
class UseScope {
 public:
  // Does not wait: a second thread gets an error at once. The mutex is recursive because methods
  // call each other while holding it, as StartTransaction does with ExecScript, and because event
  // handlers may call back in.
  UseScope(std::recursive_mutex& m, const rtl::TComponent* owner) : m_(m) {
    if (!m_.try_lock()) {
      String name = owner->Name().empty() ? String(u"connection") : owner->Name();
      RaiseDatabaseError(name + u" is in use by another thread");
    }
  }
  ~UseScope() { m_.unlock(); }
  UseScope(const UseScope&) = delete;
  UseScope& operator=(const UseScope&) = delete;

 private:
  std::recursive_mutex& m_;
};

bool isTrue(StringView v) {
  String t = rtl::Trim(v);
  return t == u"1" || rtl::SameText(t, u"true") || rtl::SameText(t, u"yes");
}

}  // namespace

BindValue BindVariant(const rtl::Variant& value) {
  // Masking drops the flag bits and leaves the basic type for the switch.
  rtl::TVarType t = rtl::VarType(value) & rtl::varTypeMask;
  switch (t) {
    case rtl::varEmpty:
    case rtl::varNull: return BindValue::Null();
    case rtl::varBoolean: return BindValue::Bool(value.AsBoolean());
    case rtl::varSmallint:
    case rtl::varInteger:
    case rtl::varShortInt:
    case rtl::varByte:
    case rtl::varWord:
    case rtl::varLongWord:
    case rtl::varInt64:
    case rtl::varUInt64: return BindValue::Integer(value.AsInt64());
    case rtl::varSingle:
    case rtl::varDouble:
    case rtl::varCurrency: return BindValue::Real(value.AsDouble());
    case rtl::varDate: return BindValue::DateTime(value.AsDateTime());
    // Byte strings are bound as binary data; other string types reach the default branch and are
    // bound as text.
    case rtl::varString: return BindValue::Blob(value.AsAnsiString());
    default:
      if (rtl::VarIsSQLTimeStamp(value)) return BindValue::DateTime(rtl::VarToDateTime(value));
      if (rtl::VarIsFloat(value)) return BindValue::Real(value.AsDouble());
      return BindValue::Text(rtl::VarToStr(value));
  }
}

TConnection::TConnection(rtl::TComponent* owner)
    : rtl::TComponent(owner), params_(std::make_unique<rtl::TStringList>()) {}

TConnection::~TConnection() {
  try {
    Close();
  } catch (...) {
    // Closing never fails in a way the destructor could report.
  }
}

void TConnection::SetParams(const rtl::TStrings& value) {
  params_->Assign(const_cast<rtl::TStrings*>(&value));
}

void TConnection::SetDriverName(const String& value) {
  // The live driver_ would no longer match the name.
  if (Connected()) RaiseDatabaseError(u"Cannot change the driver of an open connection");
  driverName_ = value;
}

ConnectSettings TConnection::ResolveSettings() const {
  ConnectSettings s;
  s.Alias = params_->Values(u"DATABASE");
  s.UserName = params_->Values(u"USER_NAME");
  s.Password = params_->Values(u"PASSWORD");
  // Without a driver name the databases file decides; with one, the settings come from Params and
  // the file is not consulted.
  if (driverName_.empty()) {
    const String file = DatabasesFile();
    TDatabaseAlias alias = TDatabasesFile(file).Alias(s.Alias);
    // A mistyped alias would otherwise become a new, empty embedded database.
    if (!file.empty() && !alias.Listed)
      RaiseDatabaseError(u"Database alias '" + s.Alias + u"' is not defined in " + file);
    s.Driver = alias.Driver;
    s.Directory = alias.Directory;
    s.Demo = alias.Demo;
    s.Host = alias.Host;
    s.Port = alias.Port;
    s.DbName = alias.DbName;
    return s;
  }
  if (rtl::SameText(driverName_, u"SQLite")) {
    s.Driver = DriverKind::SQLite;
    s.Directory = params_->Values(u"Directory");
    if (s.Directory.empty()) s.Directory = EmbeddedDatabaseDir(s.Alias);
    s.Demo = isTrue(params_->Values(u"Demo"));
  } else if (rtl::SameText(driverName_, u"PG") || rtl::SameText(driverName_, u"PostgreSQL")) {
    s.Driver = DriverKind::PostgreSQL;
    s.Host = params_->Values(u"Host");
    s.Port = params_->Values(u"Port");
    s.DbName = params_->Values(u"DbName");
  } else {
    RaiseDatabaseError(u"Unknown driver '" + driverName_ + u"'");
  }
  return s;
}

DriverKind TConnection::Driver() const {
  // An open link answers for itself. A closed one has its settings resolved, which reads the
  // databases file and can raise for a bad alias.
  if (driver_) return driver_->Kind();
  return ResolveSettings().Driver;
}

ParamMarkerStyle TConnection::ParamMarkers() const {
  // PostgreSQL numbers its markers $1, $2, SQLite ?1, ?2. ExecSQL rewrites named parameters with
  // this style.
  return Driver() == DriverKind::PostgreSQL ? ParamMarkerStyle::DollarNumber
                                            : ParamMarkerStyle::QuestionNumber;
}

void TConnection::SetConnected(bool value) {
  if (value)
    Open();
  else
    Close();
}

void TConnection::Open() {
  if (Connected()) return;
  UseScope use(use_, this);
  // Fired before the settings are resolved, so a handler can still change Params or the driver
  // name.
  if (BeforeConnect) BeforeConnect(this);
  ConnectSettings settings = ResolveSettings();
  try {
    driver_ = settings.Driver == DriverKind::PostgreSQL ? ConnectPostgreSQL(settings)
                                                        : ConnectSQLite(settings);
  } catch (db::EDatabaseError& e) {
    // Connection errors can quote the settings; the message is changed in place and the same
    // exception continues.
    e.SetMessage(HideSecret(e.Message(), settings.Password));
    throw;
  }
  transactionLevel_ = 0;
  beginWithBatch_ = false;
  // A failing after-connect handler fails the connect.
  rtl::ScopeExit disconnect([this] {
    // Runs when AfterConnect raises, so the caller never sees a failed Open with a live link.
    // Release cancels it on success.
    driver_.reset();
    transactionLevel_ = 0;
  });
  if (AfterConnect) AfterConnect(this);
  disconnect.Release();
}

void TConnection::Close() {
  if (!Connected()) return;
  UseScope use(use_, this);
  if (BeforeDisconnect) BeforeDisconnect(this);
  // A transaction whose BEGIN was never sent has nothing to roll back on the server; the exchange
  // clears that mark as well.
  if (transactionLevel_ > 0 && !std::exchange(beginWithBatch_, false)) {
    try {
      driver_->ExecScript(u"ROLLBACK");
    } catch (...) {
      // The link may be gone already; closing ends the transaction anyway.
    }
  }
  driver_.reset();
  transactionLevel_ = 0;
  // An early commit that nobody collected with Commit is forgotten here, together with any error
  // it kept.
  settleEarlyCommit();
  if (AfterDisconnect) AfterDisconnect(this);
}

void TConnection::checkConnected() const {
  if (!driver_) {
    String name = Name().empty() ? String(u"Connection") : Name();
    RaiseDatabaseError(name + u": not connected");
  }
}

void TConnection::dropLostConnection() {
  // Resets the transaction state along with the link, because a server ends the transaction of a
  // lost session. An error on a link that still works changes nothing here.
  if (driver_ && !driver_->Alive()) {
    driver_.reset();
    transactionLevel_ = 0;
    beginWithBatch_ = false;
    settleEarlyCommit();
  }
}

// Leaves only by throwing, so callers need no return value after it. Exceptions other than
// EDatabaseError pass through unchanged and do not trigger the link check.
void TConnection::rethrow(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (db::EDatabaseError& e) {
    e.SetMessage(HideSecret(e.Message(), params_->Values(u"PASSWORD")));
    dropLostConnection();
    throw;
  }
}

ResultSet TConnection::Execute(const String& driverSql, const std::vector<BindValue>& params) {
  UseScope use(use_, this);
  checkConnected();
  // A pending BEGIN has to reach the server before the statement, or the statement would run
  // outside the transaction.
  sendDeferredBegin();
  try {
    return driver_->Execute(driverSql, params);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

ResultSet TConnection::Execute(std::string_view driverSqlUtf8, const std::vector<BindValue>& params) {
  UseScope use(use_, this);
  checkConnected();
  sendDeferredBegin();
  try {
    return driver_->Run(driverSqlUtf8, params);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

std::unique_ptr<DriverCursor> TConnection::OpenCursor(std::string_view driverSqlUtf8,
                                                      const std::vector<BindValue>& params,
                                                      std::string_view countSqlUtf8) {
  UseScope use(use_, this);
  checkConnected();
  sendDeferredBegin();
  try {
    return driver_->OpenCursor(driverSqlUtf8, params, countSqlUtf8);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

bool TConnection::Fetch(DriverCursor& cursor, std::size_t count, std::vector<std::vector<rtl::Variant>>& rows) {
  UseScope use(use_, this);
  // A cursor that has ended returns false without needing the link, so finished results stay
  // usable after a disconnect.
  if (cursor.Ended()) return false;
  checkConnected();
  try {
    return cursor.Fetch(count, rows);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

bool TConnection::FetchAt(DriverCursor& cursor, Int64 position, std::size_t count,
                          std::vector<std::vector<rtl::Variant>>& rows) {
  UseScope use(use_, this);
  if (cursor.Ended()) return false;
  checkConnected();
  try {
    return cursor.FetchAt(position, count, rows);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

Int64 TConnection::TotalRows(DriverCursor& cursor) {
  UseScope use(use_, this);
  // Only a cursor still in progress needs the link for its count.
  if (!cursor.Ended()) checkConnected();
  try {
    return cursor.TotalRows();
  } catch (...) {
    rethrow(std::current_exception());
  }
}

BatchOutcome TConnection::ExecuteIsolated(const std::vector<BatchStatement>& batch,
                                          std::string_view savepoint) {
  UseScope use(use_, this);
  checkConnected();
  // The batch is isolated by a savepoint, which exists only inside a transaction. One that is
  // merely deferred counts, as its level is already 1.
  if (transactionLevel_ == 0) RaiseDatabaseError(u"ExecuteIsolated needs an open transaction");
  BatchOutcome outcome;
  // A deferred BEGIN waits for a batch that sends something.
  if (batch.empty()) return outcome;
  // Taken out of the flag before the call, so a later statement does not send a second BEGIN.
  const bool begin = std::exchange(beginWithBatch_, false);
  bool commit = false;
  // Only the outermost transaction can end with its batch. With a savepoint open the level is 2 or
  // more, and the request waits.
  if (commitWithBatch_ && transactionLevel_ == 1) {
    commitWithBatch_ = false;
    commit = true;
  }
  try {
    if (begin || commit) {
      bool committed = false;
      std::exception_ptr commitError;
      outcome = driver_->ExecuteIsolatedInTransaction(batch, savepoint, begin, commit, committed,
                                                      commitError);
      // The transaction is over on the server, but the level stays at 1 until Commit or Rollback
      // settles it. The commit's own error is kept for Commit to raise, so the caller meets it
      // where it expects it.
      if (committed) {
        committedEarly_ = true;
        commitError_ = commitError;
        hideSecret(commitError_);
      }
    } else {
      outcome = driver_->ExecuteIsolated(batch, savepoint);
    }
  } catch (...) {
    rethrow(std::current_exception());
  }
  if (outcome.Refused) {
    try {
      // A refused statement is part of the outcome and is not raised. It is thrown only to reach
      // its message and mask the password, then caught right here.
      std::rethrow_exception(outcome.Refused);
    } catch (db::EDatabaseError& e) {
      e.SetMessage(HideSecret(e.Message(), params_->Values(u"PASSWORD")));
    } catch (...) {
    }
  }
  return outcome;
}

// Masks the password in a stored error without letting it escape. Null and errors of other types
// are left as they are.
void TConnection::hideSecret(std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (db::EDatabaseError& e) {
    e.SetMessage(HideSecret(e.Message(), params_->Values(u"PASSWORD")));
  } catch (...) {
  }
}

std::vector<PipelinedResult> TConnection::RunPipelined(
    const std::vector<BatchStatement>& statements) {
  UseScope use(use_, this);
  checkConnected();
  sendDeferredBegin();
  std::vector<PipelinedResult> results;
  try {
    results = driver_->RunPipelined(statements);
  } catch (...) {
    rethrow(std::current_exception());
  }
  // Errors of single statements come back inside their results, so they bypass rethrow and are
  // masked one by one.
  for (PipelinedResult& r : results) hideSecret(r.Error);
  return results;
}

void TConnection::StartTransactionWithNextBatch() {
  UseScope use(use_, this);
  checkConnected();
  // Before the level check: a transaction already committed with its batch still counts as level 1
  // and would be taken for an open one.
  settleEarlyCommit();
  if (transactionLevel_ > 0)
    RaiseDatabaseError(u"StartTransactionWithNextBatch needs no open transaction");
  // Only PostgreSQL puts BEGIN off; other drivers start the transaction now.
  if (driver_->Kind() != DriverKind::PostgreSQL) {
    StartTransaction();
    return;
  }
  // From here the level says 1 although the server knows of no transaction yet. The next statement
  // or batch sends the BEGIN, and Commit or Rollback before that sends nothing.
  beginWithBatch_ = true;
  transactionLevel_ = 1;
}

void TConnection::sendDeferredBegin() {
  if (!beginWithBatch_) return;
  // Cleared before sending, so a failed BEGIN is not repeated by the next call; the level then
  // returns to 0, as no transaction began.
  beginWithBatch_ = false;
  try {
    driver_->ExecScript(u"BEGIN");
  } catch (...) {
    transactionLevel_ = 0;
    rethrow(std::current_exception());
  }
}

void TConnection::CommitWithNextBatch() {
  // A hint, not a commit: the caller still calls Commit afterwards. It is ignored for SQLite, a
  // closed link or a nested level, where that later Commit does the work itself.
  commitWithBatch_ = transactionLevel_ == 1 && driver_ && driver_->Kind() == DriverKind::PostgreSQL;
}

void TConnection::settleEarlyCommit() {
  // A commit request that no batch picked up lapses here, so it cannot end the next transaction by
  // surprise.
  commitWithBatch_ = false;
  if (!committedEarly_) return;
  committedEarly_ = false;
  commitError_ = nullptr;
  transactionLevel_ = 0;
}

void TConnection::ExecScript(const String& sql) {
  UseScope use(use_, this);
  checkConnected();
  sendDeferredBegin();
  try {
    driver_->ExecScript(sql);
  } catch (...) {
    rethrow(std::current_exception());
  }
}

Int64 TConnection::ExecSQL(const String& sql, const std::vector<rtl::Variant>& params) {
  ParsedSql parsed = ParseSqlParams(sql);
  // Values are matched to the parsed names by position. Three values for two names bind the first
  // two; one value for two names raises.
  if (params.size() < parsed.Names.size())
    RaiseDatabaseError(rtl::Format(u"Statement needs %d parameters, %d given",
                                   {static_cast<int>(parsed.Names.size()),
                                    static_cast<int>(params.size())}));
  std::vector<BindValue> binds;
  for (std::size_t i = 0; i < parsed.Names.size(); ++i) binds.push_back(BindVariant(params[i]));
  return Execute(RewriteSqlParams(sql, parsed, ParamMarkers()), binds).RowsAffected;
}

void TConnection::StartTransaction() {
  UseScope use(use_, this);
  checkConnected();
  settleEarlyCommit();
  if (transactionLevel_ == 0) {
    try {
      driver_->Begin();
    } catch (...) {
      rethrow(std::current_exception());
    }
  } else {
    // Named after the level it leaves: the second start creates sp_1 and moves to level 2, the
    // third creates sp_2 and moves to level 3.
    ExecScript(u"SAVEPOINT sp_" + rtl::IntToStr(transactionLevel_));
  }
  // Raised only after the driver accepted the start, so a failure leaves the count as it was.
  ++transactionLevel_;
}

void TConnection::Commit() {
  if (transactionLevel_ == 0 || !driver_) return;
  UseScope use(use_, this);
  commitWithBatch_ = false;
  if (committedEarly_) {
    // Copied first, because settling clears the stored error. The transaction state is already
    // reset when the error is raised.
    std::exception_ptr error = commitError_;
    settleEarlyCommit();
    if (error) std::rethrow_exception(error);
    return;
  }
  if (std::exchange(beginWithBatch_, false)) {
    // Nothing ran in the transaction: there is nothing to commit.
    transactionLevel_ = 0;
    return;
  }
  bool pg = driver_->Kind() == DriverKind::PostgreSQL;
  if (transactionLevel_ > 1) {
    // Level 3 releases sp_2 and returns to level 2, the reverse of the naming in StartTransaction.
    String sp = u"sp_" + rtl::IntToStr(transactionLevel_ - 1);
    ExecScript(pg ? u"RELEASE SAVEPOINT " + sp : u"RELEASE " + sp);
    --transactionLevel_;
    return;
  }
  // The server ends a transaction whose COMMIT fails; SQLite keeps it open
  // (a busy COMMIT) so that the caller can still roll it back.
  rtl::ScopeExit ended([&] {
    // driver_ is null here when rethrow found the link dead during the COMMIT; no driver can leave
    // a transaction open then.
    if (pg || !driver_) transactionLevel_ = 0;
  });
  ExecScript(u"COMMIT");
  ended.Release();
  transactionLevel_ = 0;
}

void TConnection::Rollback() {
  if (transactionLevel_ == 0 || !driver_) return;
  UseScope use(use_, this);
  commitWithBatch_ = false;
  if (committedEarly_) {
    // The transaction ended with its batch; there is nothing left to undo.
    settleEarlyCommit();
    return;
  }
  // The BEGIN was never sent, so resetting the level is the whole rollback.
  if (std::exchange(beginWithBatch_, false)) {
    transactionLevel_ = 0;
    return;
  }
  bool pg = driver_->Kind() == DriverKind::PostgreSQL;
  if (transactionLevel_ > 1) {
    String sp = u"sp_" + rtl::IntToStr(transactionLevel_ - 1);
    // ROLLBACK TO undoes the work but keeps the savepoint itself. SQLite is told to release it
    // too; on PostgreSQL a later savepoint of the same name hides the old one.
    ExecScript(pg ? u"ROLLBACK TO SAVEPOINT " + sp : u"ROLLBACK TO " + sp + u"; RELEASE " + sp);
    --transactionLevel_;
    return;
  }
  // Reset before sending, so the connection counts as outside a transaction even when the ROLLBACK
  // fails.
  transactionLevel_ = 0;
  ExecScript(u"ROLLBACK");
}

void TConnection::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rtl::TComponent::Notification(component, operation);
}

}  // namespace dac
