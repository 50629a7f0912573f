// Ports: a job reaches a file or a raw TCP connection byte for byte, and a port that
// fails fails the job with one error and one line saying why. Failures a real peer
// cannot be made to show on demand come from a port kind registered here.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <limits>
#include <thread>

#include "spool_support.h"

namespace {

using namespace spooltest;

// A socket on loopback that takes one connection and treats it as its mode says.
class Listener {
 public:
  enum class Mode {
    ReadAll,        // reads until the job's end, then closes
    CloseAtOnce,    // closes as soon as it accepted
    ReadThenClose,  // reads `limit` bytes, then closes with the rest unread
    Refuse,         // never listens: connections are refused
  };

  explicit Listener(Mode mode, size_t limit = 0) : mode_(mode), limit_(limit) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Binding with the zeroed port lets the system pick a free one, and getsockname reads the
    // chosen number back into `address`.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      ADD_FAILURE() << "cannot bind a loopback socket";
    port_ = ntohs(address.sin_port);
    // A Refuse listener is bound but never listens, so a connect to its port is refused and no
    // serving thread is started.
    if (mode == Mode::Refuse) return;
    if (::listen(fd_, 1) != 0) ADD_FAILURE() << "cannot listen";
    // The thread holds `this`, which is why copying is deleted below and why the destructor joins
    // before closing the socket.
    thread_ = std::thread([this] { Serve(); });
  }
  // Joining first keeps Serve from using a descriptor that is already closed.
  ~Listener() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::u16string Port() const { return u"127.0.0.1:" + zk::Utf8ToUtf16(std::to_string(port_)); }

  // What arrived, once the connection is over.
  const std::string& Received() {
    // Joining waits for Serve to finish, so `received_` is complete and no longer written by the
    // other thread; later calls find the thread already joined.
    if (thread_.joinable()) thread_.join();
    return received_;
  }

 private:
  // Gives up after a while, so that a job that never connects cannot hang the test.
  void Serve() {
    pollfd waiting{fd_, POLLIN, 0};
    // Waits at most 20000 ms for a connection; on timeout or poll error nothing is received.
    if (::poll(&waiting, 1, 20000) != 1) return;
    const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    char block[65536];
    // ReadAll has no cap and reads until the peer ends the stream; CloseAtOnce caps at 0, so the
    // loop never runs and the connection is closed right after accept; ReadThenClose uses
    // `limit_`.
    const size_t limit = mode_ == Mode::ReadAll ? std::numeric_limits<size_t>::max() : mode_ == Mode::CloseAtOnce ? 0 : limit_;
    while (received_.size() < limit) {
      // Asks for no more than the bytes still allowed, so ReadThenClose with limit 1000 stops at
      // exactly 1000 even when more is waiting.
      const ssize_t got = ::recv(connection, block, std::min(sizeof block, limit - received_.size()), 0);
      // Zero means the sender closed its side (the job's end); a negative value is a receive
      // error; both end the reading.
      if (got <= 0) break;
      received_.append(block, static_cast<size_t>(got));
    }
    ::close(connection);
  }

  Mode mode_;
  size_t limit_;
  int fd_ = -1;
  unsigned short port_ = 0;
  std::thread thread_;
  std::string received_;
};

// What a failure-injecting port does, and what it saw.
struct FaultPlan {
  // The maximum means no cap; with 7 each call takes at most 7 bytes, a short write the caller
  // must repeat.
  size_t chunk = std::numeric_limits<size_t>::max();  // the most one write takes
  // Writes are trimmed so that exactly this many bytes are taken before the port starts answering
  // `writeFailure`.
  size_t failAfter = std::numeric_limits<size_t>::max();  // bytes taken before writes fail
  zk::PortStatus writeFailure{ERROR_WRITE_FAULT, u"paper jam"};
  zk::PortStatus openFailure;
  zk::PortStatus finishFailure;
  // When set, Write answers success without setting `sent` or taking any byte.
  bool takeNothing = false;
};
struct FaultLog {
  std::string received;
  // Counts of factory calls, Finish calls and Abandon calls for one job; tests reset it before
  // each job.
  int opened = 0, finished = 0, abandoned = 0;
};

class FaultPort : public zk::PortWriter {
 public:
  FaultPort(const FaultPlan& plan, FaultLog& log) : plan_(plan), log_(log) {}
  zk::PortStatus Write(std::span<const BYTE> bytes, size_t& sent) override {
    if (plan_.takeNothing) return {};
    if (log_.received.size() >= plan_.failAfter) return plan_.writeFailure;
    // Example with failAfter 5000 and 4096-byte writes: the first call takes 4096, the second
    // takes min(4096, 5000 - 4096) = 904, and the third finds 5000 taken and fails.
    sent = std::min({bytes.size(), plan_.chunk, plan_.failAfter - log_.received.size()});
    log_.received.append(reinterpret_cast<const char*>(bytes.data()), sent);
    return {};
  }
  zk::PortStatus Finish() override {
    ++log_.finished;
    return plan_.finishFailure;
  }
  void Abandon() noexcept override { ++log_.abandoned; }

 private:
  // Both are references to the fixture's members, so the fixture must outlive the port, and a plan
  // assigned to the fixture before a job is what the next port opened sees.
  const FaultPlan& plan_;
  FaultLog& log_;
};

class SpoolPorts : public SpoolTest {
 protected:
  void SetUp() override {
    SpoolTest::SetUp();
    // The factory counts the open before checking for failure, so a port that cannot open still
    // shows one open and, having made no writer, no finish or abandon.
    ASSERT_TRUE(zk::RegisterPortKind(u"FAULT:", [this](std::u16string_view, std::unique_ptr<zk::PortWriter>& writer) {
      ++log_.opened;
      if (plan_.openFailure.error != ERROR_SUCCESS) return plan_.openFailure;
      writer = std::make_unique<FaultPort>(plan_, log_);
      return zk::PortStatus{};
    }));
  }
  // Unregistering lets the next test's SetUp register the same prefix again.
  void TearDown() override { zk::UnregisterPortKind(u"FAULT:"); }

  // Writes `bytes` as one job and answers the first error, checking that the job
  // failed once: every call after the first failure answers the same error, and the
  // document's end reports no success.
  static DWORD FailingJob(const std::u16string& printerName, std::string_view bytes) {
    const HANDLE printer = Open(printerName);
    EXPECT_NE(StartDoc(printer), 0u);
    DWORD first = ERROR_SUCCESS;
    // Writes in 4096-byte slices and stops at the first slice that fails.
    for (size_t at = 0; at < bytes.size() && first == ERROR_SUCCESS; at += 4096)
      first = ErrorOf([&] { return Write(printer, bytes.substr(at, 4096)); });
    if (first != ERROR_SUCCESS) {
      // Once failed, the job must keep answering the same error rather than accept more bytes.
      EXPECT_EQ(ErrorOf([&] { return Write(printer, "more"); }), first);
    }
    const DWORD ended = ErrorOf([&] { return EndDocPrinter(printer); });
    EXPECT_NE(ended, DWORD{ERROR_SUCCESS}) << "a failed job never ends in success";
    // When every write succeeded, the failure can only come from the document's end, as with a
    // port whose Finish fails, so that error becomes the one answered.
    if (first == ERROR_SUCCESS) first = ended;
    EXPECT_EQ(ended, first);
    EXPECT_TRUE(ClosePrinter(printer));
    return first;
  }

  FaultPlan plan_;
  FaultLog log_;
};

// ---- TCP ----

TEST_F(SpoolPorts, TcpJobArrivesAsTheFileJobDoes) {
  // 300000 bytes span many 4096-byte writes and several of the listener's 64 KiB receive blocks.
  const std::string job = PatternBytes(300000);
  Listener listener(Listener::Mode::ReadAll);
  ASSERT_EQ(AddPrinterOn(u"ZKTM Network", listener.Port()), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinterOn(u"ZKTM File", u"C:\\Jobs\\file.prn"), ERROR_SUCCESS);
  ASSERT_EQ(PrintJob(u"ZKTM Network", job), ERROR_SUCCESS);
  ASSERT_EQ(PrintJob(u"ZKTM File", job), ERROR_SUCCESS);
  // Comparing sizes first gives a readable message when lengths differ, before the full byte
  // comparison.
  EXPECT_EQ(listener.Received().size(), job.size());
  EXPECT_TRUE(listener.Received() == job);
  // The file port's bytes must match the network bytes exactly.
  EXPECT_TRUE(HostFile("Jobs/file.prn") == listener.Received());
}

TEST_F(SpoolPorts, TcpFailuresFailTheJobWithOneLine) {
  // 1 MiB is far more than the rows' peers read (none, or 1000 bytes), which the last check in the
  // loop relies on.
  const std::string job = PatternBytes(1 << 20);
  struct Row {
    const char* what;
    Listener::Mode mode;
    size_t limit;
    DWORD error;
    std::u16string words;
  };
  const Row rows[] = {
      {"refused", Listener::Mode::Refuse, 0, ERROR_CONNECTION_REFUSED, u"connection refused"},
      {"closed at once", Listener::Mode::CloseAtOnce, 0, ERROR_NETNAME_DELETED, u"the printer closed the connection"},
      {"closed part way", Listener::Mode::ReadThenClose, 1000, ERROR_NETNAME_DELETED,
       u"the printer closed the connection"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Listener listener(rows[i].mode, rows[i].limit);
    // Each row adds its own printer because printers from earlier rows are not removed.
    const std::u16string printer = u"ZKTM Network " + zk::Utf8ToUtf16(std::to_string(i));
    ASSERT_EQ(AddPrinterOn(printer, listener.Port()), ERROR_SUCCESS) << "row " << i;
    EXPECT_EQ(FailingJob(printer, job), rows[i].error) << "row " << i << ": " << rows[i].what;
    const std::u16string line = zk::LastJobFailure();
    // rfind with position 0 only matches at the start, so this checks the line begins with the
    // port and the expected words.
    EXPECT_EQ(line.rfind(listener.Port() + u": " + rows[i].words, 0), 0u)
        << "row " << i << ": " << zk::Utf16ToUtf8(line);
    EXPECT_EQ(line.find(u'\n'), std::u16string::npos) << "row " << i;
    // Every row's peer refuses, closes early or reads only part, so it must see fewer bytes than
    // the job holds.
    EXPECT_LT(listener.Received().size(), job.size()) << "row " << i;
  }
}

// ---- Ports that fail on purpose ----

TEST_F(SpoolPorts, InjectedPortFailures) {
  // Seed 7 gives a pattern distinct from the default seed.
  const std::string job = PatternBytes(20000, 7);
  ASSERT_EQ(AddPrinterOn(u"ZKTM Faulty", u"FAULT:tray"), ERROR_SUCCESS);
  struct Row {
    const char* what;
    FaultPlan plan;
    DWORD error;
    std::u16string line;   // LastJobFailure after the job; empty when it succeeded
    size_t received;       // bytes the port took
    int finished, abandoned;
  };
  FaultPlan shortWrites;
  // A 7-byte cap means the job only gets through if the caller keeps writing the rest of each
  // block.
  shortWrites.chunk = 7;
  FaultPlan takesNothing;
  takesNothing.takeNothing = true;
  FaultPlan failsPartWay;
  failsPartWay.failAfter = 5000;
  FaultPlan cannotOpen;
  cannotOpen.openFailure = {ERROR_ACCESS_DENIED, u"busy"};
  FaultPlan cannotFinish;
  cannotFinish.finishFailure = {ERROR_NETNAME_DELETED, u"the printer went away"};
  // The counts follow the paths: a finished job calls Finish only; a failed write abandons without
  // finishing; a failed open makes no writer; a failed Finish is followed by Abandon.
  const Row rows[] = {
      {"short writes", shortWrites, ERROR_SUCCESS, u"", job.size(), 1, 0},
      {"takes nothing", takesNothing, ERROR_WRITE_FAULT, u"FAULT:tray: the port took no bytes", 0, 0, 1},
      {"fails part way", failsPartWay, ERROR_WRITE_FAULT, u"FAULT:tray: paper jam", 5000, 0, 1},
      {"cannot open", cannotOpen, ERROR_ACCESS_DENIED, u"FAULT:tray: busy", 0, 0, 0},
      {"cannot finish", cannotFinish, ERROR_NETNAME_DELETED, u"FAULT:tray: the printer went away", job.size(), 1, 1},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Set before the job so the port the factory makes reads this row's plan.
    plan_ = rows[i].plan;
    // Each row starts from zero counts and no received bytes.
    log_ = {};
    if (rows[i].error == ERROR_SUCCESS) {
      EXPECT_EQ(PrintJob(u"ZKTM Faulty", job), DWORD{ERROR_SUCCESS}) << "row " << i;
      EXPECT_TRUE(log_.received == job) << "row " << i;
    } else {
      EXPECT_EQ(FailingJob(u"ZKTM Faulty", job), rows[i].error) << "row " << i << ": " << rows[i].what;
      EXPECT_EQ(zk::Utf16ToUtf8(zk::LastJobFailure()), zk::Utf16ToUtf8(rows[i].line)) << "row " << i;
    }
    // Every row opens the port once, including the one whose open fails.
    EXPECT_EQ(log_.opened, 1) << "row " << i;
    EXPECT_EQ(log_.received.size(), rows[i].received) << "row " << i;
    EXPECT_EQ(log_.finished, rows[i].finished) << "row " << i;
    EXPECT_EQ(log_.abandoned, rows[i].abandoned) << "row " << i;
  }
}

TEST_F(SpoolPorts, FailedJobShowsItsErrorInTheJobRecord) {
  ASSERT_EQ(AddPrinterOn(u"ZKTM Faulty", u"FAULT:tray"), ERROR_SUCCESS);
  // The 19-byte write below takes 10 bytes, and the port fails the next attempt to take the rest.
  plan_.failAfter = 10;
  const HANDLE printer = Open(u"ZKTM Faulty");
  const DWORD id = StartDoc(printer);
  EXPECT_EQ(ErrorOf([&] { return Write(printer, "more than ten bytes"); }), DWORD{ERROR_WRITE_FAULT});
  DWORD needed = 0;
  // A call with no buffer only reports the size needed, so its failure is expected and ignored.
  GetJobW(printer, id, 1, nullptr, 0, &needed);
  std::vector<BYTE> reply(needed);
  ASSERT_TRUE(GetJobW(printer, id, 1, reply.data(), needed, &needed));
  // The reply starts with a JOB_INFO_1W whose string pointers point into the rest of the buffer.
  const auto& info = *reinterpret_cast<const JOB_INFO_1W*>(reply.data());
  EXPECT_TRUE(info.Status & JOB_STATUS_ERROR);
  ASSERT_NE(info.pStatus, nullptr);
  EXPECT_EQ(std::u16string(info.pStatus), u"FAULT:tray: paper jam");
  // Ending the document repeats the write's error instead of reporting success.
  EXPECT_EQ(ErrorOf([&] { return EndDocPrinter(printer); }), DWORD{ERROR_WRITE_FAULT});
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- Port names ----

TEST_F(SpoolPorts, PortNamesMustTakeAForm) {
  struct Row {
    std::u16string port;
    DWORD error;
  };
  // Accepted forms are file paths, host:port with port 1 to 65535, bracketed IPv6 and registered
  // kinds; empty host or port, spaces, bad brackets, LPT1:, UNC names and paths climbing with ".."
  // are refused.
  const Row rows[] = {
      {u"C:\\Jobs\\a.prn", ERROR_SUCCESS},
      {u"a.prn", ERROR_SUCCESS},
      {u"printer.example:9100", ERROR_SUCCESS},
      {u"10.0.0.7:9100", ERROR_SUCCESS},
      {u"[::1]:9100", ERROR_SUCCESS},
      {u"FAULT:anything", ERROR_SUCCESS},
      {u"printer.example:0", ERROR_UNKNOWN_PORT},
      {u"printer.example:65536", ERROR_UNKNOWN_PORT},
      {u"printer.example:", ERROR_UNKNOWN_PORT},
      {u":9100", ERROR_UNKNOWN_PORT},
      {u"print er:9100", ERROR_UNKNOWN_PORT},
      {u"[zz]:9100", ERROR_UNKNOWN_PORT},
      {u"LPT1:", ERROR_UNKNOWN_PORT},
      {u"\\\\server\\queue", ERROR_UNKNOWN_PORT},
      {u"C:\\Jobs\\..\\..\\x.prn", ERROR_UNKNOWN_PORT},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Distinct names keep one row's printer from colliding with another's.
    const std::u16string name = u"ZKTM Port " + zk::Utf8ToUtf16(std::to_string(i));
    EXPECT_EQ(AddPrinterOn(name, rows[i].port), rows[i].error) << "row " << i << ": " << zk::Utf16ToUtf8(rows[i].port);
  }
}

TEST_F(SpoolPorts, FilePortInAMissingFolderFailsTheJob) {
  // The port is accepted even though its folder is missing; only the job fails, since SetUp
  // creates only C:\Jobs.
  ASSERT_EQ(AddPrinterOn(u"ZKTM Lost", u"C:\\Missing\\lost.prn"), ERROR_SUCCESS);
  EXPECT_EQ(FailingJob(u"ZKTM Lost", "bytes"), DWORD{ERROR_PATH_NOT_FOUND});
  EXPECT_EQ(zk::Utf16ToUtf8(zk::LastJobFailure()), "C:\\Missing\\lost.prn: the folder does not exist");
}

}  // namespace
