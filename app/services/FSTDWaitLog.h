#pragma once
// Long operations under the logging wait window: the log messages are listed as they arrive and
// collected into a protocol, which is shown afterwards. A failing operation is shown once; its
// caller then gets a silent abort with the same message, so nothing shows it a second time.

#include "app/services/FStdWait.h"

#include <functional>
#include <memory>

class QPlainTextEdit;
class TZeilenBroadcastRecv;

class TfmStdWaitLog : public TfmStdWait {
    Q_OBJECT
public:
    explicit TfmStdWaitLog(QWidget* owner = nullptr);
    ~TfmStdWaitLog() override;

    QPlainTextEdit* edLog = nullptr;

private:
    std::unique_ptr<TZeilenBroadcastRecv> receiver;
};

namespace FSTDWaitLog {

// The core: runs proc under the logging wait window, collecting messages from level 5 (alleStufen)
// or 6, and shows the protocol afterwards when anzeigen.
void MitProtokollAusfuehrenKern(const std::function<void()>& proc, const QString& title, bool alleStufen, bool anzeigen);

void MitProtokollAusfuehren(const QString& title, const std::function<void()>& method);
void ProzedurMitProtokollAusfuehren(const std::function<void()>& proc, const QString& title);
void ProzedurMitProtokollAusfuehrenHoeheStufe(const std::function<void()>& proc, const QString& title);
void MitProtokollAusfuehrenHoeheStufe(const QString& title, const std::function<void()>& method);
void MitProtokollAusfuehrenOhneAnzeige(const QString& title, const std::function<void()>& method);
// Shows the protocol only when the method fails or zeigen, asked after the method, says so.
void MitProtokollAusfuehrenWenn(const QString& title, const std::function<void()>& method, const std::function<bool()>& zeigen);

} // namespace FSTDWaitLog
