#include "datamodel/services/PropCollector.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <memory>

namespace {

// The profile row of the user; false when there is none.
bool PropCollectorFind(DFibuKl::TBenutzereinst& row, int32_t user, const QString& name)
{
    row.GetPB()->SetStatusFilter({4});
    row.SetKeyBezeichnung(user, TPropCollector::ProfilArt, name);
    row.GetPB()->Get(5);
    return row.GetPB()->status() == 0;
}

// One "name=value" line per entry; a value keeps its line breaks escaped.
QString PropCollectorEscape(QString v)
{
    return v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
}

QString PropCollectorUnescape(const QString& v)
{
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u'\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar c = v[++i];
        out += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}

} // namespace

TPropCollector::TPropCollector(const QString& profileName, bool perUser) : fProfileName(profileName), fPerUser(perUser) { }

void TPropCollector::Add(const QString& externalName, std::function<QString()> get, std::function<void(const QString&)> set,
                         int group, std::function<bool()> enabled)
{
    fEntries.push_back({externalName, std::move(get), std::move(set), group, std::move(enabled)});
}

int32_t TPropCollector::ProfilBenutzer() const
{
    if (!fPerUser)
        return 0;
    const TSBenutzer* u = systemInfo ? systemInfo->Benutzer() : nullptr;
    return u && u->fID > 0 ? int32_t(u->fID) : -1;
}

bool TPropCollector::gewaehlt(const Entry& e, const QList<int>* groups) const { return !groups || groups->contains(e.group); }

namespace {

// The stored values of a profile row, by name.
QMap<QString, QString> PropCollectorValues(DFibuKl::TBenutzereinst& row)
{
    QByteArray data;
    {
        TMultiRecStream s(&row, DFibuKl::TBenutzerdaten::StaticClass(), true);
        data.resize(s.GetSize());
        s.Read(data.data(), int(data.size()));
    }
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(data).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values.insert(line.left(eq), PropCollectorUnescape(line.mid(eq + 1)));
    }
    return values;
}

} // namespace

void TPropCollector::Load() { laden(nullptr); }
void TPropCollector::Load(const QList<int>& groups) { laden(&groups); }
void TPropCollector::Save() { speichern(nullptr); }
void TPropCollector::Save(const QList<int>& groups) { speichern(&groups); }

void TPropCollector::laden(const QList<int>* groups)
{
    const int32_t user = ProfilBenutzer();
    if (user < 0 || !DFibuBase::dbFibu)
        return;
    DFibuKl::TBenutzereinst row;
    if (!PropCollectorFind(row, user, fProfileName))
        return;
    const QMap<QString, QString> values = PropCollectorValues(row);
    for (const Entry& e : fEntries) {
        if (!gewaehlt(e, groups) || gesperrt(e))
            continue;
        const auto it = values.constFind(e.name);
        if (it == values.constEnd())
            continue;
        if (OnReadValue && OnReadValue(e.name, *it))
            continue;
        if (e.set)
            e.set(*it);
    }
}

void TPropCollector::speichern(const QList<int>* groups)
{
    const int32_t user = ProfilBenutzer();
    if (user < 0 || !DFibuBase::dbFibu)
        return;
    BeginTransaction();
    try {
        DFibuKl::TBenutzereinst row;
        const bool da = PropCollectorFind(row, user, fProfileName);
        // A save of some groups, or one that passes over disabled entries, keeps the rest.
        QMap<QString, QString> values;
        if (da && (groups || OnlyIfEnabled))
            values = PropCollectorValues(row);
        for (const Entry& e : fEntries)
            if (gewaehlt(e, groups) && !gesperrt(e))
                values.insert(e.name, e.get ? e.get() : QString());
        QString text;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            text += it.key() + u'=' + PropCollectorEscape(it.value()) + u'\n';
        const QByteArray data = text.toUtf8();
        if (!da) {
            row.Init();
            row.fSBenutzer_ID = user;
            row.fArt = ProfilArt;
            row.SBezeichnung(fProfileName);
            row.GetPB()->Insert();
        }
        std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&row, DFibuKl::TBenutzerdaten::StaticClass(), true));
        s->Write(data.constData(), int(data.size()));
        s->Save();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}
