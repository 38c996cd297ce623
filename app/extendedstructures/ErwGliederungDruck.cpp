/*
 * Flattens the tree of an extended structure depth first into rows. Each group can append a
 * heading, has everything below it added by the same method, and then appends its sum row or turns
 * a heading with nothing under it into one. All levels append to one shared list, so rows are
 * remembered by index, and the closing row of a level gets its thin underline only once the level
 * is complete.
 */
#include "app/extendedstructures/ErwGliederungDruck.h"

#include "datamodel/records/DMandantKlKore.h"

namespace {

class TDruckListe {
public:
    TDruckListe(TErwGliederungMgr& mgr, TErwGliederungDruckItemList& liste) : fMgr(mgr), fListe(liste) { }

    void AddPrintItems(TErwGliederungTreeItem& l, const QString& parentNummer, int n)
    {
        int nummer = 0;
        std::optional<size_t> schluss;
        std::optional<bool> hatStruktur;
        for (const auto& sp : l.SubItems()) {
            TErwGliederungTreeItem& s = *sp;
            if (!s.ResultDataAvailable())
                continue;
            // Counted before the details are filtered, so a suppressed account still uses up a
            // number: a group that follows one account gets number 2. Lines without data take
            // none.
            ++nummer;
            TBaseGliederschluessel* gs = s.Gliederschluessel();
            if (s.Art == ezSumme || s.Art == ezGliederung) {
                s.Nummerierung = nummerierung(s, parentNummer, n, nummer);
                std::optional<size_t> kopf;
                if (!fMgr.DruckOhneUeberschriften && !(gs && !gs->fUeberschrift)) {
                    TErwGliederungDruckItem& u = neu(QStringLiteral("U"), &s, n);
                    for (const auto& c : s.Columns())
                        u.Items.push_back({c->CalcedDaten().ResultText2(), umOhne});
                    u.Seitenumbruch = gs && !fMgr.KeineSeitenumbrueche && gs->fSeitenwechsel;
                    // Kept as an index because the recursion below appends rows and may reallocate
                    // the vector, which would leave the reference u dangling.
                    kopf = fListe.size() - 1;
                }
                AddPrintItems(s, s.Nummerierung, n + 1);
                if (gs && !gs->fSumme)
                    continue;
                TErwGliederungDruckItem* z = nullptr;
                TUnterstrichenModus um = l.Art == ezRoot ? umDoppelt : umNormal;
                // The heading is still the last row, so nothing was printed below it. It becomes
                // the sum row itself, shows ResultText instead of ResultText2 and counts as a
                // possible closing row of this level.
                if (kopf && *kopf == fListe.size() - 1) {
                    z = &fListe.back();
                    z->Art = QStringLiteral("S");
                    z->Items.clear();
                    um = umOhne;
                    schluss = *kopf;
                } else {
                    z = &neu(QStringLiteral("S"), &s, n);
                    // A sum row of its own already carries a line in its cells, so no earlier row
                    // of this level gets the thin one.
                    schluss.reset();
                }
                for (const auto& c : s.Columns())
                    z->Items.push_back({c->CalcedDaten().ResultText(), um});
            } else if (s.Art == ezKonto) {
                if (fMgr.DruckOhneDetails || (gs && !gs->fDetails)) {
                    // Suppressed accounts are printed after all when a group with data stands on
                    // the same level. The answer holds for the whole level and is worked out once.
                    if (!hatStruktur)
                        hatStruktur = mitStruktur(l);
                    if (!*hatStruktur)
                        continue;
                }
                s.Nummerierung.clear();
                TErwGliederungDruckItem& d = neu(QStringLiteral("D"), &s, n);
                for (const auto& c : s.Columns())
                    d.Items.push_back({c->CalcedDaten().ResultText(), umOhne});
                schluss = fListe.size() - 1;
            }
        }
        // Starts at 1: the first column stays without a line.
        if (schluss)
            for (size_t i = 1; i < fListe[*schluss].Items.size(); ++i)
                fListe[*schluss].Items[i].Unterstrichen = umDuenn;
    }

private:
    TErwGliederungDruckItem& neu(const QString& art, TErwGliederungTreeItem* item, int level)
    {
        TErwGliederungDruckItem r;
        r.Art = art;
        r.ErwGliederungItem = item;
        r.Level = level;
        fListe.push_back(std::move(r));
        return fListe.back();
    }

    static bool mitStruktur(TErwGliederungTreeItem& l)
    {
        for (const auto& s : l.SubItems())
            if ((s->Art == ezSumme || s->Art == ezGliederung) && s->ResultDataAvailable())
                return true;
        return false;
    }

    static QString nummerierung(TErwGliederungTreeItem& s, const QString& parentNummer, int n, int nummer)
    {
        TBaseGliederschluessel* gs = s.Gliederschluessel();
        if (!gs || gs->fIstRoot || gs->fVorgaenger == 0)
            return QString();
        auto* top = static_cast<TGliederschluessel*>(s.ExprDaten().RootGliederschluessel());
        if (!top)
            return QString();
        const QString text = top->FormatOne(n - 1, nummer, true);
        TGliederungsNumFormat f1 = gfKeine, f2 = gfKeine;
        QString del;
        top->GetNumFormat(n - 1, f1, del);
        if (n >= 2)
            top->GetNumFormat(n - 2, f2, del);
        // The parent's number goes in front only if both levels have the same format: parent "1."
        // and text "2." give "1.2.", otherwise just "2.".
        return f1 == f2 ? parentNummer + text : text;
    }

    TErwGliederungMgr& fMgr;
    TErwGliederungDruckItemList& fListe;
};

} // namespace

// The rows point into the tree of mgr, so the list must not be used after mgr is gone. Without a
// root it is empty.
TErwGliederungDruckItemList ErwGliederungCreateDruckItemList(TErwGliederungMgr& mgr)
{
    TErwGliederungDruckItemList liste;
    if (mgr.Root())
        TDruckListe(mgr, liste).AddPrintItems(*mgr.Root(), QString(), 0);
    return liste;
}
