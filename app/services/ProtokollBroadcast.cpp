#include "app/services/ProtokollBroadcast.h"

#include "app/services/FProtokollD.h"


void ProtokollLogMeldung(const QString& text, int stufe)
{
    TBroadcastMessage::QuickSend(TLogMessage::Klasse, stufe, text);
}

QString ProtokollFormatMsgString(const QString& text, int stufe)
{
    Q_UNUSED(stufe);
    return text;
}

TProtokollBroadcastRecv::TProtokollBroadcastRecv(int minStufe)
    : TProtokollEmpfaengerBasis(minStufe), fLogHeader(std::make_unique<TLogHeader>())
{
    fLogHeader->setZeitpunkt(TDateTime::Now());
}

TProtokollBroadcastRecv::~TProtokollBroadcastRecv() = default;

TLogHeader& TProtokollBroadcastRecv::Log() { return fUseGlobalLogHeader ? TLogHeader::GlobalLog() : *fLogHeader; }

void TProtokollBroadcastRecv::Empfangen(TDateTime zeit, const QString& text, int stufe)
{
    Log().AddData(zeit, ProtokollFormatMsgString(text, stufe));
}

void TProtokollBroadcastRecv::ShowProtokoll() { FProtokollD::ProtokollAnzeigenWennNichtLeer(Log()); }

void TProtokollBroadcastRecv::ClearLog()
{
    const QString titel = Log().bezeichnung();
    Log().Clear();
    Log().setBezeichnung(titel);
    Log().setZeitpunkt(TDateTime::Now());
}

QString TProtokollBroadcastRecv::ProtokollBezeichnung() const
{
    return fUseGlobalLogHeader ? TLogHeader::GlobalLog().bezeichnung() : fLogHeader->bezeichnung();
}

void TProtokollBroadcastRecv::SetProtokollBezeichnung(const QString& titel) { Log().setBezeichnung(titel); }

TZeilenBroadcastRecv::TZeilenBroadcastRecv(int minStufe, std::function<void(const QString&)> ziel)
    : TProtokollEmpfaengerBasis(minStufe), fZiel(std::move(ziel))
{
}

void TZeilenBroadcastRecv::Empfangen(TDateTime zeit, const QString& text, int stufe)
{
    fZiel(zeit.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + u' ' + ProtokollFormatMsgString(text, stufe));
}
