/*
 * Connects an account field to the account data through the field's event hooks. Leaving the field
 * or picking a search entry both end in waehlen, which turns the text or the entry into an
 * account, tests it with Passt, and hands it to SetKonto for copying and display. The search
 * browse is reached through one registration shared by all selectors; as long as its class is
 * unset, typed numbers and unique search words still work, but no browse opens. Wortsuche offers
 * the same browse without a field or selector.
 */
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/KontoWortsuche.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QLineEdit>

// One static object for the whole process: setting klasse and init here equips every selector.
// Users test klasse for null before opening a browse.
TKontoselector::TSuchBrowse& TKontoselector::SuchBrowse()
{
    static TSuchBrowse b;
    return b;
}

std::unique_ptr<TBaseKontosuche> TKontoselector::Wortsuche(int kontoart, const QString& text, const QRect& bei)
{
    const TSuchBrowse& such = SuchBrowse();
    if (such.klasse.IsNull()) {
        NichtVerfuegbar(QStringLiteral("Wortsuche"));
        return nullptr;
    }
    std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(such.klasse, nullptr, bsSelect));
    // A second view of the browse that b owns; it must not be deleted or kept beyond this
    // function.
    auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
    if (!cb)
        return nullptr;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKontosuche::MakeKeyNach_Kontoart(k, key, int8_t(kontoart), text, 0, QString(), 0);
    cb->SetKeyNo(k);
    cb->SetKeyBuffer(key);
    // The filter captures kontoart by value and needs no selector. It tests the kind alone,
    // without the restrictions of BilanzKonten and GuVKonten.
    if (such.init)
        such.init(cb, kontoart, [kontoart](TBaseKonto* konto) { return konto && int(konto->LKontoart_Nr()) == kontoart; });
    // The search shows the find text as its search word.
    if (auto* wort = cb->findChild<QLineEdit*>(QStringLiteral("edSuchWort")))
        wort->setText(text);
    if (cb->ShowModalByKeySelect(bei) != mrOk)
        return nullptr;
    std::unique_ptr<TRecord> gewaehlt = cb->CreateSelectedRec();
    // Checked before release, so a record of another type is still freed by gewaehlt. After the
    // check, ownership passes to the caller.
    if (!dynamic_cast<TBaseKontosuche*>(gewaehlt.get()))
        return nullptr;
    return std::unique_ptr<TBaseKontosuche>(static_cast<TBaseKontosuche*>(gewaehlt.release()));
}

std::unique_ptr<TBaseKontosuche> KontoWortsuche(int kontoart, const QString& text, const QRect& bei)
{
    return TKontoselector::Wortsuche(kontoart, text, bei);
}

TKontoselector::TKontoselector(QObject* owner) : QObject(owner) { }

// Defined here because the header only declares TKonto, and destroying the unique_ptr needs the
// complete type.
TKontoselector::~TKontoselector() = default;

// The value -1 stands for no restriction to a kind, so callers test for art >= 0 before using it.
int TKontoselector::kontoart() const
{
    switch (fModus) {
    case kmSachkonto:
        return kaSachkonto;
    case kmKundenkonto:
        return kaKundenkonto;
    case kmLieferantenkonto:
        return kaLieferantenkonto;
    default:
        return -1;
    }
}

QString TKontoselector::nummer() const { return fKonto ? fKonto->LKtonr().trimmed() : QString(); }

bool TKontoselector::Passt(TBaseKonto* konto) const
{
    if (!konto)
        return false;
    const int art = kontoart();
    if (art >= 0 && konto->LKontoart_Nr() != art)
        return false;
    // The two flags concern G/L accounts only. With both set there is nothing to exclude and the
    // extra record read is saved.
    if (fModus != kmSachkonto || (BilanzKonten && GuVKonten))
        return true;
    auto sk = StammRecordZuID(TBaseSachkonto::StaticClass(), konto->fSachkonto_ID);
    if (!sk)
        return false;
    const auto sa = static_cast<TBaseSachkonto*>(sk.get())->LArt_Nr();
    // Each cleared flag shuts out one type. With BilanzKonten off and GuVKonten on, a saBestand
    // account fails the first half while saAufwand passes both; other types pass in any case.
    return (BilanzKonten || sa != saBestand) && (GuVKonten || sa != saAufwand);
}

// Drops a held account that no longer fits, without calling onKontoChanged. Changing BilanzKonten
// or GuVKonten alone triggers no such test.
void TKontoselector::SetModus(TKontoselectorModus modus)
{
    fModus = modus;
    if (fKonto && !Passt(fKonto.get()))
        SetKonto(nullptr);
}

void TKontoselector::SetKonto(TBaseKonto* konto)
{
    if (!konto) {
        fKonto.reset();
    } else {
        if (!fKonto)
            fKonto = std::make_unique<TKonto>();
        // With equal number and id nothing is copied, so other fields changed in the record since
        // then, such as the short text, keep their earlier values here. The caller keeps ownership
        // of konto.
        if (fKonto->LKtonr() != konto->LKtonr() || fKonto->fID != konto->fID)
            fKonto->CopyDataFrom(konto);
    }
    anzeigen();
}

// Touches a field only when its text differs. Without a held account both texts become empty,
// which also clears typed text that led to no account.
void TKontoselector::anzeigen()
{
    const QString nr = nummer();
    const QString bez = fKonto ? fKonto->LKurztext().trimmed() : QString();
    if (fedKonto && fedKonto->text() != nr) {
        fedKonto->setText(nr);
        fedKonto->RememberText();
    }
    if (fedKontoBez && fedKontoBez->text() != bez)
        fedKontoBez->setText(bez);
}

void TKontoselector::SetedKontoBez(QLineEdit* edit)
{
    fedKontoBez = edit;
    anzeigen();
}

// Fills only hooks that are still free, so handlers the dialog set beforehand win. The handlers
// capture this selector, which must therefore outlive their use by the field.
void TKontoselector::SetedKonto(TMkSpeedEdit* edit)
{
    fedKonto = edit;
    if (!edit)
        return;
    if (!edit->onGetRecClass)
        edit->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TKontosuche::StaticClass(); };
    if (!edit->onGetBrowseClass)
        edit->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = SuchBrowse().klasse; };
    if (!edit->onGetKey)
        edit->onGetKey = [this](QObject*, int8_t& keyNo, TKeyBuffer& key) {
            // From the entry the field holds when it still shows that entry's account.
            auto* e = dynamic_cast<TBaseKontosuche*>(fedKonto->SelectedRecord());
            // If the field shows "1200" and the selected entry has that number, the key includes
            // the entry's priority, number and id and so points at that very row. After any edit
            // just the typed text counts.
            const bool eigen = e && e->LKtonr().trimmed() == fedKonto->text().trimmed();
            const QString text = fedKonto->text().trimmed().toUpper();
            const int art = kontoart();
            if (art >= 0)
                TBaseKontosuche::MakeKeyNach_Kontoart(keyNo, key, int8_t(art), text, eigen ? e->fPrioritaet : int16_t(0),
                                                      eigen ? e->LKtonr() : QString(), eigen ? e->fID : 0);
            else
                TBaseKontosuche::MakeKeyAlle(keyNo, key, text, eigen ? e->fPrioritaet : int16_t(0), eigen ? e->LKtonr() : QString(),
                                             eigen ? e->fID : 0);
        };
    if (!edit->onInitBrowser)
        edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* browse) {
            if (SuchBrowse().init)
                SuchBrowse().init(browse, kontoart(), [this](TBaseKonto* k) { return Passt(k); });
        };
    if (!edit->OnExit.Assigned())
        edit->OnExit = TNotifyEvent(this, this, [this](QObject*) { edKontoExit(); });
    if (!edit->onSelect.Assigned())
        edit->onSelect = TNotifyEvent(this, this, [this](QObject*) {
            if (!SuchBrowse().klasse.IsNull() && fedKonto->SelectRecord(srSelectCombo))
                edKontoSelect();
        });
    anzeigen();
}

// With ausBrowse the field's selected entry decides directly. Otherwise the exact number comes
// first, then the search words, then the browse. If nothing fits, neu stays empty and the held
// account is dropped, as it is for an empty field.
void TKontoselector::waehlen(bool ausBrowse)
{
    if (!fedKonto)
        return;
    const QString text = fedKonto->text().trimmed();
    const QString alt = nummer();
    bool fokusZurueck = false;
    bool fertig = false;
    std::unique_ptr<TKonto> neu;
    if (!ausBrowse) {
        if (!text.isEmpty()) {
            auto k = std::make_unique<TKonto>();
            k->GetPB()->SetStatusFilter({4, 9});
            k->SetKeyKtonr(text);
            k->GetPB()->Curr();
            // The number must match in full and the account must suit the mode; a number of
            // another kind goes on to the word search.
            if (k->GetPB()->status() == 0 && k->LKtonr().trimmed() == text && Passt(k.get())) {
                neu = std::move(k);
                fertig = true;
            }
        }
        if (!fertig) {
            // Not an account of this kind: the search words decide, a unique one at once, else
            // the search browse where there is one.
            fedKonto->SetSelectedRecord(nullptr);
            if (!text.isEmpty()) {
                auto e = std::make_unique<TKontosuche>();
                int8_t keyNo = 0;
                TKeyBuffer key {};
                // The selected entry was cleared above, so the key is built from the typed text
                // alone and not from the previous choice.
                fedKonto->DoGetKey(keyNo, key);
                if (ReadSelectRecord(e.get(), keyNo, ShortenSelectKey(e->GetTable(), keyNo, key)) == 0)
                    fedKonto->SetSelectedRecord(std::move(e));
                else if (!SuchBrowse().klasse.IsNull())
                    fedKonto->SelectRecord(srSelectCombo);
            }
            // Focus goes back only for text that found no search entry; an emptied field may be
            // left.
            fokusZurueck = !text.isEmpty() && !fedKonto->SelectedRecord();
        }
    }
    if (!fertig) {
        if (auto* e = dynamic_cast<TBaseKontosuche*>(fedKonto->SelectedRecord())) {
            auto k = StammRecordZuID(TKonto::StaticClass(), e->fKonto_ID);
            // A found entry can still lead to an account the mode forbids; it is then refused like
            // an unknown one.
            if (k && Passt(static_cast<TKonto*>(k.get())))
                neu.reset(static_cast<TKonto*>(k.release()));
        }
    }
    // SetKonto copies, so neu may be freed at the end of this method.
    SetKonto(neu.get());
    if (nummer() != alt) {
        if (onKontoChanged)
            onKontoChanged(this);
        // The second selector follows only while it still shows the old number. In a range 1000 to
        // 1000, changing the start to 1200 moves the end too; an end of 1500 stays. Two empty
        // fields count as equal, and the follower's own onKontoChanged is not called.
        if (SlaveKonto && SlaveKonto->nummer() == alt)
            SlaveKonto->SetKonto(fKonto.get());
    }
    if (fokusZurueck && fedKonto->isEnabled() && fedKonto->isVisible())
        fedKonto->setFocus(Qt::OtherFocusReason);
}
