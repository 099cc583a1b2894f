// Redirects between https and http: a local TLS server with a certificate made
// for the test, and the API stand-in as the plain http side.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/httpclient.h"
#include "platform/rtl/ustring.h"
#include "tools/api_standin/standin.h"

using net::ENetHTTPClientException;
using net::THTTPClient;
using net::THTTPResponse;

namespace {

// A TLS server on 127.0.0.1 that answers each connection with the next
// scripted answer and closes it; it records the request targets.
class HttpsRedirectServer {
 public:
  // Everything the server thread reads without a lock (the TLS context and the listening socket)
  // is set up here before the thread starts, so starting it has to stay the last step. The
  // certificate is built first, then copied out as PEM for the client, then loaded into the
  // context.
  HttpsRedirectServer() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) throw std::runtime_error("no key or certificate");
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Offsets are in seconds from now: valid since an hour ago and for one more day, so a small
    // clock difference does not matter.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 86400);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name and the key signs its own certificate, so a client that
    // trusts this one PEM needs no further chain.
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    // The test connects to a bare IP address, so the address has to be in the subject alternative
    // name as an IP entry for the client's host check. CA:TRUE marks the certificate as one that
    // may issue, which fits its role as its own issuer.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // The certificate takes a copy, appended at the end because of -1, so the extension made
      // here still has to be freed.
      X509_add_ext(cert_, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // The signature covers the names, dates, key and extensions, so any change to them must come
    // before this step.
    X509_sign(cert_, key_, EVP_sha256());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert_);
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, so the text must be copied into pem_ before the
    // BIO is freed.
    long size = BIO_get_mem_data(bio, &data);
    pem_.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);

    ctx_ = SSL_CTX_new(TLS_server_method());
    if (!ctx_ || SSL_CTX_use_certificate(ctx_, cert_) != 1 || SSL_CTX_use_PrivateKey(ctx_, key_) != 1)
      throw std::runtime_error("no TLS context");

    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays 0 from the zero initialisation, so the system picks a free one. getsockname
    // then reads it back in network byte order, and several tests can run side by side without
    // agreeing on a number.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      throw std::runtime_error("no listening socket");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }

  // The thread is joined before the socket and the context go away, because run() and serve() use
  // both. An idle thread sees stop_ after one poll of at most 50 ms; a connection being served is
  // finished first.
  ~HttpsRedirectServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }

  int Port() const { return port_; }
  const std::string& CertificatePem() const { return pem_; }
  // The text goes out byte for byte, so it has to be a whole HTTP answer with its status line,
  // headers and blank line. Answers are used in the order they were queued, one for each completed
  // handshake.
  void Enqueue(std::string rawAnswer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(std::move(rawAnswer));
  }
  // Returns a copy taken under the lock, so the caller can look at it while the server thread goes
  // on adding.
  std::vector<std::string> Targets() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return targets_;
  }

 private:
  void run() {
    // Bounded: the test's requests come within seconds.
    for (int i = 0; i < 600 && !stop_; ++i) {
      pollfd p{fd_, POLLIN, 0};
      // Each idle round waits up to 50 ms, so 600 rounds come to about 30 s. A time-out or an
      // error just moves on to the next round.
      if (poll(&p, 1, 50) <= 0) continue;
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // A client that goes quiet cannot hold the server (and the test) up.
      timeval quiet{5, 0};
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &quiet, sizeof quiet);
      setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &quiet, sizeof quiet);
      serve(client);
      close(client);
    }
  }

  void serve(int client) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, client);
    // A client that rejects the certificate fails here: no target is recorded and no queued answer
    // is used up.
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buffer[4096];
      // Reads up to the blank line that ends the headers; a request body is not waited for. The
      // size check stops a request whose headers never end.
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      // Sent when nothing is queued, so an unplanned request shows up in the test as a 404 instead
      // of a hang.
      std::string answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      {
        // The target is recorded before the answer is written, so a client that has its response
        // can count on Targets() including that request.
        std::lock_guard<std::mutex> lock(mutex_);
        // The target lies between the first two spaces: in "GET /api HTTP/1.1" the first is at 3,
        // so the text from 4 up to the next space is "/api". With no space at all, npos + 1 wraps
        // to 0 and the whole text is recorded.
        std::size_t start = request.find(' ') + 1;
        targets_.push_back(request.substr(start, request.find(' ', start) - start));
        if (!answers_.empty()) {
          answer = answers_.front();
          answers_.pop_front();
        }
      }
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
  }

  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* ctx_ = nullptr;
  std::string pem_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  // Guards answers_ and targets_, which the test and the server thread share; mutable so that the
  // const Targets() can lock it.
  mutable std::mutex mutex_;
  std::deque<std::string> answers_;
  std::vector<std::string> targets_;
  std::thread thread_;
};

// Each case queues a 302 on the side the request starts from and a 200 on the side it points to,
// then checks which requests arrived. Leaving https for http has to fail in the client, while the
// other three moves have to end in the 200.
TEST(HttpsRedirectTest, RedirectsFromHttpsStayOnHttps) {
  const std::string token = "s3cr3t";
  enum Side { kTls, kPlain };
  struct Case {
    const char* name;
    Side from;
    Side to;
    const char* scheme;  // of the redirect's address
    bool followed;
  };
  const Case cases[] = {
      {"https to http", kTls, kPlain, "http", false},
      {"https to HTTP", kTls, kPlain, "HTTP", false},
      {"https to https", kTls, kTls, "https", true},
      {"http to https", kPlain, kTls, "https", true},
      {"http to http", kPlain, kPlain, "http", true},
  };
  for (const Case& c : cases) {
    // New servers for each case keep the request counts and queued answers of one case out of the
    // next.
    HttpsRedirectServer tls;
    api_standin::Server plain{api_standin::Options{0, 100, std::chrono::minutes(2), ""}};
    auto hostOf = [&](Side side) {
      return "127.0.0.1:" + std::to_string(side == kTls ? tls.Port() : plain.Port());
    };
    const std::string start = std::string(c.from == kTls ? "https" : "http") + "://" + hostOf(c.from) +
                              "/api?token=" + token;
    // The token is put in the redirect address too, so the error message can be checked for
    // leaking it.
    const std::string location = std::string(c.scheme) + "://" + hostOf(c.to) + "/v2?token=" + token;
    if (c.from == kTls) {
      tls.Enqueue("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n"
                  "Connection: close\r\n\r\n");
    } else {
      api_standin::Response moved;
      moved.status = 302;
      moved.reason = "Found";
      moved.headers.emplace_back("Location", location);
      plain.Enqueue(moved);
    }
    if (c.to == kTls) {
      // In the https to https case both answers sit in the same queue, so this one must be added
      // after the 302. The body {"v":2} is 7 bytes, as Content-Length says.
      tls.Enqueue("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n"
                  "Connection: close\r\n\r\n{\"v\":2}");
    } else {
      api_standin::Response ok;
      ok.headers.emplace_back("Content-Type", "application/json");
      ok.body = "{\"v\":2}";
      plain.Enqueue(ok);
    }

    THTTPClient client;
    client.SetTrustedCertificates(tls.CertificatePem());
    if (c.followed) {
      THTTPResponse response = client.Get(start);
      EXPECT_EQ(response.StatusCode(), 200) << c.name;
      EXPECT_EQ(response.ContentAsString(), u"{\"v\":2}") << c.name;
      // One request for the start address and one for the redirect's, whichever servers they went
      // to.
      EXPECT_EQ(tls.Targets().size() + plain.RequestCount(), 2u) << c.name;
    } else {
      std::string message;
      try {
        client.Get(start);
        ADD_FAILURE() << c.name << ": the redirect was followed";
      } catch (const ENetHTTPClientException& e) {
        message = rtl::StringToUtf8(e.Message());
      }
      EXPECT_NE(message.find("refused"), std::string::npos) << c.name << ": " << message;
      // The message may say that the redirect was refused, but must not repeat the token, the host
      // or the plain side's port.
      for (const std::string& secret : {token, std::string("127.0.0.1"), std::to_string(plain.Port())})
        EXPECT_EQ(message.find(secret), std::string::npos) << c.name << ": " << message;
      // The plain side never heard the address.
      EXPECT_EQ(tls.Targets().size(), 1u) << c.name;
      EXPECT_EQ(plain.RequestCount(), 0u) << c.name;
    }
  }
}

}  // namespace
