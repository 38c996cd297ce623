#pragma once
// A zip archive of one member whose bytes are written as a stream: a second thread deflates them
// while the writer goes on, so a long export does not wait for its compression afterwards. The
// archive is the one ZipFiles makes of the same bytes written to a file (level 5, no folder
// names): the deflate parameters, header fields and file attributes are those of that route.

#include <QtCore/QIODevice>
#include <QtCore/QString>

#include <memory>

class TZipStreamMember : public QIODevice {
public:
    // The deflated bytes are kept in deflatedFile (a new file; the caller removes it) until
    // Finish; open() starts the deflate thread.
    explicit TZipStreamMember(const QString& deflatedFile);
    ~TZipStreamMember() override;

    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }

    // Waits for the deflate thread and writes archive with the one member memberName, its time
    // now; raises EInOutError / EWriteError / EZipError, the archive then not written whole.
    void Finish(const QString& archive, const QString& memberName);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

public:
    struct TImpl; // also read by the archive's source

private:
    std::unique_ptr<TImpl> d;
};
