#include "app/shell/ProgProfiles.h"

#include "app/shell/SharedProfiles.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString kProgProfilesRef = QStringLiteral("@");

// Slots indexed by scope; only psApp and psCurrent are used.
std::unique_ptr<TMenuFavoriten> g_progProfilesFav[3];
std::unique_ptr<TKontextMenu> g_progProfilesKm[3];
std::unique_ptr<TMenuFavoritenProxy> g_progProfilesFavProxy;
std::unique_ptr<TKontextMenuProxy> g_progProfilesKmProxy;

TMenuFavoriten* ProgProfilesClient() { return g_progProfilesFav[psCurrent].get(); }
TMenuFavoriten* ProgProfilesGlobal() { return g_progProfilesFav[psApp].get(); }

void ProgProfilesReadBoth(QIODevice& s, TMenuFavoriten& fav, TKontextMenu& km)
{
    fav.Clear();
    km.Clear();
    if (s.pos() < s.size())
        fav.Read(s);
    if (s.pos() < s.size())
        km.Read(s);
}

void ProgProfilesRewrite(int target, TProfileScope scope, const std::function<void(TMenuFavoriten&, TKontextMenu&)>& change)
{
    BeginTransaction();
    try {
        {
            TSharedProfile p(scope, ProgProfiles::KindFavoriten, target, QString());
            TMenuFavoriten fav;
            TKontextMenu km;
            ProgProfilesReadBoth(*p.stream(), fav, km);
            change(fav, km);
            p.stream()->seek(0);
            fav.Write(*p.stream());
            km.Write(*p.stream());
            p.TruncateHere();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void ProgProfilesTransfer(int source, int target, TProfileScope scope, bool favoriten, bool kontext, bool merge)
{
    TMenuFavoriten srcFav;
    TKontextMenu srcKm;
    {
        TSharedProfile p(scope, ProgProfiles::KindFavoriten, source, QString());
        ProgProfilesReadBoth(*p.stream(), srcFav, srcKm);
    }
    ProgProfilesRewrite(target, scope, [&](TMenuFavoriten& fav, TKontextMenu& km) {
        if (favoriten) {
            if (!merge)
                fav.Clear();
            fav.AddMenuFavoriten(&srcFav);
        }
        if (kontext) {
            if (!merge)
                km.Clear();
            km.AddKontextMenue(&srcKm);
        }
    });
}

} // namespace

// ---------------------------------------------------------------- TMenuFavoriten

void TMenuFavoriten::Clear()
{
    fMiNames.clear();
    fArtUndIDs.clear();
}

void TMenuFavoriten::Append(const QString& name, const TFavoritenEintrag& e)
{
    fMiNames.append(name);
    fArtUndIDs.append(e);
}

bool TMenuFavoriten::ToggleFavoriten(const QString& name, TFavoritenart art, int& index, int32_t id)
{
    const int i = IndexOf(name);
    if (i < 0) {
        Append(name, TFavoritenEintrag {art, id});
        index = Count() - 1;
        return true;
    }
    fMiNames.removeAt(i);
    fArtUndIDs.removeAt(i);
    return false;
}

void TMenuFavoriten::RemoveMenuByIndex(int index)
{
    if (index < 0 || index >= Count())
        return;
    fMiNames.removeAt(index);
    fArtUndIDs.removeAt(index);
}

void TMenuFavoriten::EintragVerschieben(int cur, int neu)
{
    Assert(cur >= 0 && cur < Count() && neu >= 0 && neu < Count());
    fMiNames.move(cur, neu);
    fArtUndIDs.move(cur, neu);
}

bool TMenuFavoriten::Favoritenart(int index, TFavoritenart& art) const
{
    if (index < 0 || index >= Count())
        return false;
    art = fArtUndIDs.at(index).fArt;
    return true;
}

void TMenuFavoriten::AddMenuFavoriten(const TMenuFavoriten* other)
{
    Assert(other != nullptr);
    for (int k = 0; k < other->Count(); ++k) {
        const QString& name = other->Name(k);
        if (name.isEmpty() || name.startsWith(kProgProfilesRef))
            continue;
        const int ref = IndexOf(kProgProfilesRef + name);
        if (ref >= 0)
            fMiNames[ref] = name;
        if (!IsChecked(name))
            Append(name, other->Entry(k));
    }
}

void TMenuFavoriten::ReadWith(QIODevice& stream, const std::function<bool(TFavoritenart, int32_t&)>& readId)
{
    Clear();
    const int32_t n = ReadLongintFromStream(stream);
    QStringList names;
    for (int32_t k = 0; k < n; ++k)
        names.append(ReadStringFromStreamLen(stream));
    ReadLongintFromStream(stream);
    for (int32_t k = 0; k < n; ++k) {
        TFavoritenEintrag e;
        e.fArt = TFavoritenart(ReadSmallintFromStream(stream));
        if (readId(e.fArt, e.fID))
            Append(names.at(k), e);
    }
}

void TMenuFavoriten::WriteWith(QIODevice& stream, const std::function<void(const TFavoritenEintrag&)>& writeId) const
{
    WriteLongintToStream(int32_t(Count()), stream);
    for (const QString& n : fMiNames)
        WriteStringToStreamLen(n, stream);
    WriteLongintToStream(int32_t(Count()), stream);
    for (const TFavoritenEintrag& e : fArtUndIDs) {
        WriteSmallintToStream(int16_t(e.fArt), stream);
        writeId(e);
    }
}

void TMenuFavoriten::Read(QIODevice& stream)
{
    ReadWith(stream, [&stream](TFavoritenart, int32_t& id) {
        id = ReadLongintFromStream(stream);
        return true;
    });
}

void TMenuFavoriten::Write(QIODevice& stream) const
{
    WriteWith(stream, [&stream](const TFavoritenEintrag& e) { WriteLongintToStream(e.fID, stream); });
}

namespace {

constexpr int16_t kProgProfilesGetEqual = 5;

// The natural key of an export or import configuration.
struct TProgProfilesKonfig {
    bool Standard = false;
    int32_t Code = 0;
    QString Bezeichnung;
};

template <class Layout>
bool ProgProfilesKonfigLesen(int32_t id, TProgProfilesKonfig& k)
{
    Layout r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Get(kProgProfilesGetEqual);
    if (r.GetPB()->status() != 0)
        return false;
    k.Standard = r.fStandard;
    k.Code = r.fCode;
    k.Bezeichnung = r.LBezeichnung();
    return true;
}

template <class Layout>
int32_t ProgProfilesKonfigSuchen(const TProgProfilesKonfig& k)
{
    Layout r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyBezeichnung(k.Standard, k.Bezeichnung, k.Code);
    r.GetPB()->Get(kProgProfilesGetEqual);
    return r.GetPB()->status() == 0 ? r.fID : 0;
}

template <class Layout>
QString ProgProfilesIdText(int32_t id)
{
    Layout r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Get(kProgProfilesGetEqual);
    return r.GetPB()->status() == 0 ? r.IdText() : QString();
}

QString ProgProfilesHerkunftText(int16_t herkunft)
{
    // Only a text for the log: without the catalogue the value stays unnamed.
    if (!TblInfoDDEnum.db || !*TblInfoDDEnum.db)
        return {};
    TDDEnum e;
    e.GetPB()->SetStatusFilter({4});
    e.SetKeyId(EIDTFormularHerkunft + herkunft);
    e.GetPB()->Get(kProgProfilesGetEqual);
    return e.GetPB()->status() == 0 ? e.GetText() : QString();
}

void ProgProfilesLog(const QString& text)
{
    StdLog().AddData(TDateTime::FromDateTime(QDateTime::currentDateTime()), text);
}

// Resolves one portable entry in the open client; 0 when its key is not there.
int32_t ProgProfilesPortableLesen(QIODevice& stream, TFavoritenart art, bool log)
{
    switch (art) {
    case faExport:
    case faImport: {
        TProgProfilesKonfig k;
        k.Standard = ReadBooleanFromStream(stream);
        k.Code = ReadLongintFromStream(stream);
        k.Bezeichnung = ReadStringFromStreamLen(stream);
        const int32_t id = art == faExport ? ProgProfilesKonfigSuchen<TBaseExport>(k)
                                           : ProgProfilesKonfigSuchen<TBaseImport>(k);
        if (id == 0 && log)
            ProgProfilesLog(QStringLiteral("Der Favoriteneintrag für %1 '%2/%3' konnte nicht geladen werden.")
                                .arg(art == faExport ? QStringLiteral("den Export") : QStringLiteral("den Import"))
                                .arg(k.Code)
                                .arg(k.Bezeichnung));
        return id;
    }
    case faDrucken: {
        const int16_t listenId = ReadSmallintFromStream(stream);
        const QString variante = ReadStringFromStreamLen(stream);
        const int16_t herkunft = ReadSmallintFromStream(stream);
        const QString sprache = ReadStringFromStreamLen(stream);
        int32_t spracheId = 0;
        if (!sprache.trimmed().isEmpty()) {
            TBaseSprache sp;
            sp.GetPB()->SetStatusFilter({4});
            sp.SetKeySprache(sprache.trimmed());
            sp.GetPB()->Get(kProgProfilesGetEqual);
            if (sp.GetPB()->status() == 0)
                spracheId = sp.fID;
        }
        int32_t id = 0;
        TFormularKategorie kategorie {};
        if (ListenKategorie(listenId, kategorie)) {
            TBaseFormular f;
            f.GetPB()->SetStatusFilter({4});
            f.SetKeyVariante(kategorie, spracheId, listenId, variante, TFormularHerkunft(herkunft));
            f.GetPB()->Get(kProgProfilesGetEqual);
            if (f.GetPB()->status() == 0)
                id = f.fID;
        }
        if (id == 0 && log) {
            QString liste;
            ListenBezeichnung(listenId, liste);
            ProgProfilesLog(QStringLiteral("Der Favoriteneintrag für die Liste '%1/ %2/ %3/ %4' konnte nicht geladen werden.")
                                .arg(liste, variante, ProgProfilesHerkunftText(herkunft), sprache));
        }
        return id;
    }
    case faMenu:
        break;
    }
    return ReadLongintFromStream(stream);
}

void ProgProfilesPortableSchreiben(QIODevice& stream, const TFavoritenEintrag& e)
{
    switch (e.fArt) {
    case faExport:
    case faImport: {
        TProgProfilesKonfig k;
        const bool found = e.fArt == faExport ? ProgProfilesKonfigLesen<TBaseExport>(e.fID, k)
                                              : ProgProfilesKonfigLesen<TBaseImport>(e.fID, k);
        Assert(found);
        WriteBooleanToStream(k.Standard, stream);
        WriteLongintToStream(k.Code, stream);
        WriteStringToStreamLen(k.Bezeichnung, stream);
        return;
    }
    case faDrucken: {
        TBaseFormular f;
        f.GetPB()->SetStatusFilter({4});
        f.SetKeyID(e.fID);
        f.GetPB()->Get(kProgProfilesGetEqual);
        Assert(f.GetPB()->status() == 0);
        QString sprache = QStringLiteral(" ");
        if (f.fSprache_ID != 0) {
            TBaseSprache sp;
            sp.GetPB()->SetStatusFilter({4});
            sp.SetKeyID(f.fSprache_ID);
            sp.GetPB()->Get(kProgProfilesGetEqual);
            if (sp.GetPB()->status() == 0)
                sprache = sp.LSprache();
        }
        WriteSmallintToStream(f.fListen_ID, stream);
        WriteStringToStreamLen(f.LVariante(), stream);
        WriteSmallintToStream(int16_t(f.LHerkunft_Nr()), stream);
        WriteStringToStreamLen(sprache, stream);
        return;
    }
    case faMenu:
        break;
    }
    WriteLongintToStream(e.fID, stream);
}

} // namespace

void TMenuFavoriten::ReadPortable(QIODevice& stream, bool log)
{
    ReadWith(stream, [&stream, log](TFavoritenart art, int32_t& id) {
        id = ProgProfilesPortableLesen(stream, art, log);
        // Only a menu entry lives without a record.
        return art == faMenu || id != 0;
    });
}

void TMenuFavoriten::WritePortable(QIODevice& stream) const
{
    WriteWith(stream, [&stream](const TFavoritenEintrag& e) { ProgProfilesPortableSchreiben(stream, e); });
}

// ---------------------------------------------------------------- TKontextMenu

void TKontextMenu::AddMenuColor(const QString& item, int color)
{
    if (color < 0)
        fList.RemoveByName(item);
    else
        fList.Set(item, color);
}

int TKontextMenu::FindColorByName(const QString& name) const
{
    const int i = fList.IndexOf(name);
    return i < 0 ? -1 : fList.Value(i);
}

void TKontextMenu::AddKontextMenue(const TKontextMenu* other)
{
    Assert(other != nullptr);
    fList.AddMissing(&other->fList);
}

// ---------------------------------------------------------------- TMenuFavoritenProxy

bool TMenuFavoritenProxy::Loaded() const
{
    return ProgProfilesClient() || ProgProfilesGlobal();
}

void TMenuFavoritenProxy::Clear()
{
    if (ProgProfilesClient())
        ProgProfilesClient()->Clear();
    if (ProgProfilesGlobal())
        ProgProfilesGlobal()->Clear();
}

bool TMenuFavoritenProxy::IsChecked(const QString& name, bool global) const
{
    const TMenuFavoriten* list = global ? ProgProfilesGlobal() : ProgProfilesClient();
    return list && list->IsChecked(name);
}

bool TMenuFavoritenProxy::Favoritenart(int index, TFavoritenart& art) const
{
    return ProgProfilesClient() && ProgProfilesClient()->Favoritenart(index, art);
}

void TMenuFavoritenProxy::EintragVerschieben(int cur, int neu)
{
    if (ProgProfilesClient())
        ProgProfilesClient()->EintragVerschieben(cur, neu);
}

void TMenuFavoritenProxy::RemoveMenuByIndex(int index)
{
    TMenuFavoriten* client = ProgProfilesClient();
    if (!client || index < 0 || index >= client->Count())
        return;
    const QString name = client->Name(index);
    if (name.startsWith(kProgProfilesRef))
        return;
    if (ProgProfilesGlobal() && ProgProfilesGlobal()->IsChecked(name))
        client->Rename(index, kProgProfilesRef + name);
    else
        client->RemoveMenuByIndex(index);
}

bool TMenuFavoritenProxy::ToggleFavoriten(const QString& name, TFavoritenart art, int& index, bool global, int32_t id)
{
    index = -1;
    if (!Loaded())
        return false;
    TMenuFavoriten* client = ProgProfilesClient();
    TMenuFavoriten* prog = ProgProfilesGlobal();
    if (global) {
        if (!prog)
            return false;
        const bool r = prog->ToggleFavoriten(name, art, index, id);
        if (client && !client->IsChecked(name)) {
            const int ref = client->IndexOf(kProgProfilesRef + name);
            if (r && ref < 0) {
                client->Append(kProgProfilesRef + name, TFavoritenEintrag {art, id});
                index = client->Count() - 1;
            } else if (!r && ref >= 0) {
                client->RemoveMenuByIndex(ref);
            }
        }
        return r;
    }
    if (!client)
        return false;
    const int ref = client->IndexOf(kProgProfilesRef + name);
    if (ref >= 0) {
        client->Rename(ref, name);
        return false;
    }
    const int plain = client->IndexOf(name);
    if (plain >= 0 && prog && prog->IsChecked(name)) {
        client->Rename(plain, kProgProfilesRef + name);
        index = -1;
        return false;
    }
    return client->ToggleFavoriten(name, art, index, id);
}

void TMenuFavoritenProxy::Abgleichen()
{
    TMenuFavoriten* client = ProgProfilesClient();
    TMenuFavoriten* prog = ProgProfilesGlobal();
    if (!client)
        return;
    for (int i = client->Count() - 1; i >= 0; --i) {
        const QString& n = client->Name(i);
        if (!n.startsWith(kProgProfilesRef))
            continue;
        const QString x = n.mid(1);
        if (!prog || !prog->IsChecked(x) || client->IsChecked(x))
            client->RemoveMenuByIndex(i);
    }
    if (!prog)
        return;
    for (int k = 0; k < prog->Count(); ++k) {
        const QString& x = prog->Name(k);
        if (!client->IsChecked(x) && !client->IsChecked(kProgProfilesRef + x))
            client->Append(kProgProfilesRef + x, prog->Entry(k));
    }
}

int TMenuFavoritenProxy::Count() const
{
    return ProgProfilesClient() ? ProgProfilesClient()->Count() : 0;
}

QString TMenuFavoritenProxy::ItemName(int index) const
{
    const QString& n = ProgProfilesClient()->Name(index);
    return n.startsWith(kProgProfilesRef) ? n.mid(1) : n;
}

TFavoritenEintrag TMenuFavoritenProxy::ItemEntry(int index) const
{
    return ProgProfilesClient()->Entry(index);
}

// ---------------------------------------------------------------- TKontextMenuProxy

bool TKontextMenuProxy::Loaded() const
{
    return g_progProfilesKm[psCurrent] || g_progProfilesKm[psApp];
}

void TKontextMenuProxy::Clear()
{
    for (auto* km : {g_progProfilesKm[psCurrent].get(), g_progProfilesKm[psApp].get()})
        if (km)
            km->Clear();
}

void TKontextMenuProxy::AddMenuColor(const QString& item, int color)
{
    if (g_progProfilesKm[psCurrent])
        g_progProfilesKm[psCurrent]->AddMenuColor(item, color);
}

void TKontextMenuProxy::RemoveMenuByName(const QString& name)
{
    if (g_progProfilesKm[psCurrent])
        g_progProfilesKm[psCurrent]->RemoveMenuByName(name);
}

int TKontextMenuProxy::FindColorByName(const QString& name) const
{
    int c = g_progProfilesKm[psCurrent] ? g_progProfilesKm[psCurrent]->FindColorByName(name) : -1;
    if (c < 0 && g_progProfilesKm[psApp])
        c = g_progProfilesKm[psApp]->FindColorByName(name);
    return c;
}

// ---------------------------------------------------------------- unit routines

namespace ProgProfiles {

TMenuFavoritenProxy* MenuFavoritenProxy()
{
    if (!g_progProfilesFavProxy)
        g_progProfilesFavProxy = std::make_unique<TMenuFavoritenProxy>();
    return g_progProfilesFavProxy.get();
}

TKontextMenuProxy* KontextMenuProxy()
{
    if (!g_progProfilesKmProxy)
        g_progProfilesKmProxy = std::make_unique<TKontextMenuProxy>();
    return g_progProfilesKmProxy.get();
}

TMenuFavoriten* Favoriten(TProfileScope scope) { return g_progProfilesFav[scope].get(); }
TKontextMenu* KontextMenue(TProfileScope scope) { return g_progProfilesKm[scope].get(); }

void FavoritenLaden()
{
    FavoritenLadenFuer(psCurrent);
    FavoritenLadenFuer(psApp);
    MenuFavoritenProxy()->Abgleichen();
}

QString FavoritBeschreibung(TFavoritenart art, int32_t id)
{
    if (!SharedProfileScopeOpen(psCurrent) || id < 1)
        return {};
    switch (art) {
    case faExport:
        return ProgProfilesIdText<TExport>(id);
    case faImport:
        return ProgProfilesIdText<TImport>(id);
    case faDrucken:
        return ProgProfilesIdText<TFormular>(id);
    case faMenu:
        break;
    }
    return {};
}

void FavoritenLadenFuer(TProfileScope scope)
{
    if (!SharedProfileScopeOpen(psCurrent))
        return;
    if (!g_progProfilesFav[scope])
        g_progProfilesFav[scope] = std::make_unique<TMenuFavoriten>();
    if (!g_progProfilesKm[scope])
        g_progProfilesKm[scope] = std::make_unique<TKontextMenu>();
    TSharedProfile p(scope, KindFavoriten, CurrentUserID, QString());
    ProgProfilesReadBoth(*p.stream(), *g_progProfilesFav[scope], *g_progProfilesKm[scope]);
}

void FavoritenSpeichern()
{
    FavoritenSpeichernFuer(psCurrent);
    FavoritenSpeichernFuer(psApp);
}

void FavoritenSpeichernFuer(TProfileScope scope)
{
    if (!SharedProfileScopeOpen(psCurrent) || !g_progProfilesFav[scope])
        return;
    if (!g_progProfilesKm[scope])
        g_progProfilesKm[scope] = std::make_unique<TKontextMenu>();
    BeginTransaction();
    try {
        {
            TSharedProfile p(scope, KindFavoriten, CurrentUserID, QString());
            p.stream()->seek(0);
            g_progProfilesFav[scope]->Write(*p.stream());
            g_progProfilesKm[scope]->Write(*p.stream());
            p.TruncateHere();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void FavoritenVerteilen(int source, int target, TProfileScope scope, bool favoriten, bool kontextMenues)
{
    ProgProfilesTransfer(source, target, scope, favoriten, kontextMenues, true);
}

void FavoritenKopieren(int source, int target, TProfileScope scope, bool favoriten, bool kontextMenues)
{
    ProgProfilesTransfer(source, target, scope, favoriten, kontextMenues, false);
}

void FavoritenExportieren(int userId, QIODevice& stream, TProfileScope scope)
{
    TMenuFavoriten fav;
    TKontextMenu km;
    {
        TSharedProfile p(scope, KindFavoriten, userId, QString());
        ProgProfilesReadBoth(*p.stream(), fav, km);
    }
    fav.WritePortable(stream);
    km.Write(stream);
}

void FavoritenImportieren(int userId, QIODevice& stream, TProfileScope scope, bool favoriten, bool kontextMenues)
{
    TMenuFavoriten fav;
    TKontextMenu km;
    if (stream.pos() < stream.size())
        fav.ReadPortable(stream, favoriten);
    if (stream.pos() < stream.size())
        km.Read(stream);
    if (userId <= 0)
        return;
    ProgProfilesRewrite(userId, scope, [&](TMenuFavoriten& f, TKontextMenu& k) {
        if (favoriten)
            f = fav;
        if (kontextMenues)
            k = km;
    });
}

void FavoritenFreigeben()
{
    g_progProfilesFavProxy.reset();
    g_progProfilesKmProxy.reset();
    for (auto& f : g_progProfilesFav)
        f.reset();
    for (auto& k : g_progProfilesKm)
        k.reset();
}

} // namespace ProgProfiles
