/*
 * Runs a small IPP printer inside the test process: a listening loopback socket, one worker thread
 * and a job list behind a mutex. The constructor opens the socket and starts the thread, which
 * serves one connection at a time, reads its requests through the CUPS calls and fills in a reply
 * for each. A job is created first, which gives it an id, and document bytes sent under that id
 * are appended to it afterwards. The test side reads copies of the recorded jobs under the same
 * mutex. The destructor raises a stop flag, waits for the thread and closes the socket last.
 */
#pragma once
// A printer on 127.0.0.1 that speaks IPP through the CUPS library's own HTTP and IPP code: it
// answers the printer attributes (bins, duplex, copies, page ranges) and records every job with
// the attributes it was created with and the document bytes it received. No scheduler and no
// service discovery are needed, so the tests run anywhere.

#include "tests/PdfText.h"

#include <cups/cups.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace qktest {

class IppTestDrucker {
public:
    struct Job {
        int id = 0;
        // An attribute the client did not send has no entry: count() gives 0 for it and at()
        // throws.
        std::map<QString, QString> attribute; // name -> values joined by ","
        QByteArray dokument;
        // The text of each page of the document as a reader sees it (one entry per page).
        QStringList seiten() const
        {
            // PdfText takes a file name, so the bytes go through a temporary file, which is
            // deleted when f leaves the scope, after its text was read.
            QTemporaryFile f(QDir::temp().filePath(QStringLiteral("ippjob-XXXXXX.pdf")));
            // A file that cannot be opened or is written only in part gives an empty list, so the
            // caller sees no pages instead of a part of them.
            if (!f.open() || f.write(dokument) != dokument.size())
                return {};
            // Closing writes out what is still buffered; the file itself stays until f is
            // destroyed.
            f.close();
            // The text "A\fB\f" splits into A, B and an empty rest; once that rest is dropped
            // there is one entry per page, and an empty page keeps its own entry.
            QStringList s = PdfText(f.fileName(), false).split(QLatin1Char('\f'));
            s.removeLast(); // after the last page's form feed
            for (QString& t : s)
                t = t.simplified();
            return s;
        }
    };

    // schaechte becomes the list of trays the printer offers. With lehntAb set, creating a job is
    // answered with an error status and nothing is recorded.
    explicit IppTestDrucker(QStringList schaechte = {QStringLiteral("main"), QStringLiteral("tray-1"),
                                                     QStringLiteral("tray-2"), QStringLiteral("manual")},
                            bool lehntAb = false)
        : m_schaechte(std::move(schaechte))
        , m_lehntAb(lehntAb)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int ja = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
        // The port stays 0 from this initialisation, so the system picks a free one and several
        // printers can run side by side in one test.
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_fd, 8);
        // The chosen port is known only after bind, so it is read back here; uri() is built from
        // it.
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, because laufen() needs the socket and the port. The members declared after
        // m_thread exist by now, since the constructor's body runs after all members are
        // initialised.
        m_thread = std::thread([this] { laufen(); });
    }
    ~IppTestDrucker()
    {
        // The flag has to be set before join(), as nothing else ends laufen(), and the socket is
        // closed only once the thread no longer polls it. The join can wait for a running poll: 50
        // ms without a connection, up to 2000 ms on an open, silent one.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }

    QString uri() const { return QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(m_port); }
    // The sides the printer prints by default ("sides-default"); one-sided until set.
    void setSeitenStandard(const QString& sides)
    {
        QMutexLocker l(&m_lock);
        m_sidesDefault = sides.toUtf8();
    }
    std::vector<Job> jobs()
    {
        // The copy is made under the lock, so the caller can go through it while the thread
        // records further jobs.
        QMutexLocker l(&m_lock);
        return m_jobs;
    }

private:
    void laufen()
    {
        while (!m_stop) {
            // The wait ends after 50 ms so that m_stop is looked at again; a blocking accept
            // without it would hold up the destructor for as long as no client connects.
            pollfd p {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            http_t* http = httpAcceptConnection(m_fd, 1);
            if (!http)
                continue;
            // The work is done in the condition: one request per round on the same connection,
            // until anfrage() returns false.
            while (!m_stop && anfrage(http)) {
            }
            httpClose(http);
        }
    }

    // Reads one request and writes its reply. True means the connection stays open for another
    // request; false lets laufen() close it, also when the client was silent for two seconds.
    bool anfrage(http_t* http)
    {
        char uri[1024];
        pollfd p {httpGetFd(http), POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            return false;
        const http_state_t state = httpReadRequest(http, uri, sizeof uri);
        if (state == HTTP_STATE_WAITING || state == HTTP_STATE_ERROR || state == HTTP_STATE_UNKNOWN_METHOD
            || state == HTTP_STATE_UNKNOWN_VERSION)
            return false;
        // httpUpdate reads the header fields and returns CONTINUE as long as more of them are to
        // come.
        http_status_t st;
        while ((st = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
        }
        if (st != HTTP_STATUS_OK)
            return false;
        if (state != HTTP_STATE_POST) {
            httpFlush(http);
            httpWriteResponse(http, HTTP_STATUS_NOT_FOUND);
            return httpGetKeepAlive(http) != HTTP_KEEPALIVE_OFF;
        }
        // A client that announced its body with an Expect field holds it back until it gets this
        // interim answer.
        if (httpGetExpect(http) == HTTP_STATUS_CONTINUE)
            httpWriteResponse(http, HTTP_STATUS_CONTINUE);
        ipp_t* req = ippNew();
        // Reads just the IPP message. Document bytes that follow it stay in the connection, where
        // antworten() picks them up for Send-Document.
        ipp_state_t s;
        while ((s = ippRead(http, req)) != IPP_STATE_DATA)
            if (s == IPP_STATE_ERROR) {
                ippDelete(req);
                return false;
            }
        ipp_t* resp = ippNewResponse(req);
        antworten(http, req, resp);
        // Whatever document data an operation did not read.
        if (httpGetState(http) == HTTP_STATE_POST_RECV) {
            // On a connection that stays open, bytes left unread would be taken for the start of
            // the next request.
            char rest[8192];
            while (httpRead2(http, rest, sizeof rest) > 0) {
            }
        }
        httpClearFields(http);
        httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
        // The length is that of the finished reply, so this must come after antworten().
        httpSetLength(http, ippLength(resp));
        bool ok = httpWriteResponse(http, HTTP_STATUS_OK) == 0;
        while (ok && (s = ippWrite(http, resp)) != IPP_STATE_DATA)
            ok = s != IPP_STATE_ERROR;
        ippDelete(req);
        ippDelete(resp);
        return ok && httpGetKeepAlive(http) != HTTP_KEEPALIVE_OFF;
    }

    // Joins all values of an attribute with commas. A range from 2 to 3 becomes "2-3", a boolean 0
    // or 1.
    static QString werte(ipp_attribute_t* a)
    {
        QStringList w;
        for (int i = 0; i < ippGetCount(a); ++i) {
            switch (ippGetValueTag(a)) {
            case IPP_TAG_INTEGER:
            case IPP_TAG_ENUM: w << QString::number(ippGetInteger(a, i)); break;
            case IPP_TAG_BOOLEAN: w << QString::number(ippGetBoolean(a, i)); break;
            case IPP_TAG_RANGE: {
                int hoch = 0;
                const int tief = ippGetRange(a, i, &hoch);
                w << QStringLiteral("%1-%2").arg(tief).arg(hoch);
                break;
            }
            // A collection calls werte() again for its members and writes them as name=value,
            // parted by spaces; a media-col with just a tray becomes "media-source=tray-2".
            case IPP_TAG_BEGIN_COLLECTION: {
                QStringList teile;
                ipp_t* col = ippGetCollection(a, i);
                for (ipp_attribute_t* c = ippFirstAttribute(col); c; c = ippNextAttribute(col))
                    teile << QString::fromUtf8(ippGetName(c)) + QLatin1Char('=') + werte(c);
                w << teile.join(QLatin1Char(' '));
                break;
            }
            default:
                if (const char* t = ippGetString(a, i, nullptr))
                    w << QString::fromUtf8(t);
            }
        }
        return w.join(QLatin1Char(','));
    }

    void antworten(http_t* http, ipp_t* req, ipp_t* resp)
    {
        const ipp_op_t op = ippGetOperation(req);
        if (op == IPP_OP_GET_PRINTER_ATTRIBUTES) {
            const QByteArray u = uri().toUtf8();
            ippAddString(resp, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr, u.constData());
            ippAddString(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "uri-security-supported", nullptr, "none");
            ippAddString(resp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Testdrucker");
            ippAddInteger(resp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
            ippAddBoolean(resp, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
            const int ops[] = {IPP_OP_PRINT_JOB, IPP_OP_VALIDATE_JOB, IPP_OP_CREATE_JOB, IPP_OP_SEND_DOCUMENT,
                               IPP_OP_CANCEL_JOB, IPP_OP_GET_JOB_ATTRIBUTES, IPP_OP_GET_PRINTER_ATTRIBUTES};
            ippAddIntegers(resp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "operations-supported", 7, ops);
            ippAddString(resp, IPP_TAG_PRINTER, IPP_TAG_MIMETYPE, "document-format-supported", nullptr,
                         "application/pdf");
            ippAddRange(resp, IPP_TAG_PRINTER, "copies-supported", 1, 999);
            ippAddBoolean(resp, IPP_TAG_PRINTER, "page-ranges-supported", 1);
            const char* sides[] = {"one-sided", "two-sided-long-edge", "two-sided-short-edge"};
            ippAddStrings(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "sides-supported", 3, nullptr, sides);
            {
                // ippAddString makes its own copy of the text, so the lock is needed for this call
                // only.
                QMutexLocker l(&m_lock);
                ippAddString(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "sides-default", nullptr, m_sidesDefault.constData());
            }
            const char* mdh[] = {"separate-documents-collated-copies", "separate-documents-uncollated-copies"};
            ippAddStrings(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "multiple-document-handling-supported", 2,
                          nullptr, mdh);
            // b owns the UTF-8 bytes and bp only points into them, so b must live until the
            // attribute was added.
            std::vector<QByteArray> b;
            for (const QString& s : m_schaechte)
                b.push_back(s.toUtf8());
            std::vector<const char*> bp;
            for (const QByteArray& x : b)
                bp.push_back(x.constData());
            if (!bp.empty())
                ippAddStrings(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-source-supported", int(bp.size()),
                              nullptr, bp.data());
            const char* mcol[] = {"media-source", "media-size"};
            ippAddStrings(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "media-col-supported", 2, nullptr, mcol);
            const char* jc[] = {"copies", "sides", "page-ranges", "media-col", "multiple-document-handling"};
            ippAddStrings(resp, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "job-creation-attributes-supported", 5, nullptr,
                          jc);
            ippSetStatusCode(resp, IPP_STATUS_OK);
            return;
        }
        if (op == IPP_OP_CREATE_JOB || op == IPP_OP_PRINT_JOB) {
            if (m_lehntAb) {
                ippSetStatusCode(resp, IPP_STATUS_ERROR_NOT_POSSIBLE);
                return;
            }
            Job j;
            // Only the job group is recorded; the operation attributes of the request, such as the
            // printer's address, are left out.
            for (ipp_attribute_t* a = ippFirstAttribute(req); a; a = ippNextAttribute(req))
                if (ippGetGroupTag(a) == IPP_TAG_JOB)
                    j.attribute[QString::fromUtf8(ippGetName(a))] = werte(a);
            QMutexLocker l(&m_lock);
            // Ids start at 1 and jobs are never removed, so job n always stands at index n - 1.
            // Size and insertion are under one lock.
            j.id = int(m_jobs.size()) + 1;
            m_jobs.push_back(j);
            jobAntwort(resp, j.id);
            return;
        }
        if (op == IPP_OP_SEND_DOCUMENT) {
            ipp_attribute_t* id = ippFindAttribute(req, "job-id", IPP_TAG_INTEGER);
            // The document is read before the lock is taken, so a slow transfer does not block
            // jobs().
            QByteArray daten;
            char buf[8192];
            ssize_t n;
            while ((n = httpRead2(http, buf, sizeof buf)) > 0)
                daten.append(buf, qsizetype(n));
            QMutexLocker l(&m_lock);
            // A request without a job id counts as id 0, which the range check below refuses like
            // any unknown id.
            const int jobId = id ? ippGetInteger(id, 0) : 0;
            if (jobId < 1 || size_t(jobId) > m_jobs.size()) {
                ippSetStatusCode(resp, IPP_STATUS_ERROR_NOT_FOUND);
                return;
            }
            m_jobs[size_t(jobId - 1)].dokument += daten;
            jobAntwort(resp, jobId);
            return;
        }
        // The remaining operations get a plain success without further attributes.
        ippSetStatusCode(resp, IPP_STATUS_OK);
    }

    // The reply to creating a job and to sending its document. The job's address is the printer's
    // with the id behind it, so job 3 ends in /3, and the state stays pending.
    void jobAntwort(ipp_t* resp, int id)
    {
        const QByteArray ju = (uri() + QStringLiteral("/%1").arg(id)).toUtf8();
        ippAddInteger(resp, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-id", id);
        ippAddString(resp, IPP_TAG_JOB, IPP_TAG_URI, "job-uri", nullptr, ju.constData());
        ippAddInteger(resp, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_PENDING);
        ippSetStatusCode(resp, IPP_STATUS_OK);
    }

    QStringList m_schaechte;
    QByteArray m_sidesDefault = "one-sided";
    bool m_lehntAb = false;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
    // Guards m_sidesDefault and m_jobs, which both threads use. The trays, the refusal flag and
    // the port are set before the thread starts and only read after that.
    QMutex m_lock;
    std::vector<Job> m_jobs;
};

} // namespace qktest
