#pragma once
// Master data read while one journal line is written. Writing a line reads the same tax office,
// VAT detail, nation, area, G/L account, account and fiscal year again and again (the line, its
// movements' hooks and the balances they move); while a line is written each is read once. The
// line only reads these rows; the one it writes (the fiscal year's change stamp) is kept in step
// by its writer (EBUpdSchreibeStempel).
//
// Outside a line being written the readers read as before, every time.

#include "datamodel/layouts/DMandantBase.h"

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

class TBuchungLesecache {
public:
    // Active on this thread from the outermost scope's start to its end; an inner scope (a line
    // written while another is) shares the outer one's rows.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::unique_ptr<TBuchungLesecache> fEigener;
    };

    // The cache of the line being written on this thread, or none.
    static TBuchungLesecache* Aktiv();

    // The row of R with this id (key ID), or none; read once while the scope lasts.
    template <class R>
    R* Lies(int32_t id)
    {
        if (id == 0)
            return nullptr;
        const auto schluessel = std::make_pair(std::type_index(typeid(R)), id);
        auto it = fZeilen.find(schluessel);
        if (it == fZeilen.end())
            it = fZeilen.emplace(schluessel, Lesen<R>([id](R& r) { r.SetKeyID(id); })).first;
        return static_cast<R*>(it->second.get());
    }

    // The row a reader of one kind (art) gives for a key, read once while the scope lasts; the
    // reader returns a std::unique_ptr of R, empty for none.
    template <class R, class Leser>
    R* Gemerkt(const char* art, int64_t schluessel, Leser leser)
    {
        const auto k = std::make_pair(std::string(art), schluessel);
        auto it = fGemerkt.find(k);
        if (it == fGemerkt.end())
            it = fGemerkt.emplace(k, std::unique_ptr<TRecord>(leser().release())).first;
        return static_cast<R*>(it->second.get());
    }

    // The account with this account id (not the G/L id), or none.
    TBaseKonto* Konto(int32_t kontoID);

    // Reads R by id through the active cache, else into eigene; none when there is no such row.
    template <class R>
    static R* LiesMit(int32_t id, std::unique_ptr<R>& eigene)
    {
        if (TBuchungLesecache* c = Aktiv())
            return c->Lies<R>(id);
        if (id == 0)
            return nullptr;
        eigene = Lesen<R>([id](R& r) { r.SetKeyID(id); });
        return eigene.get();
    }

    // One read of R by the key key sets (missing rows tolerated); none when there is no such row.
    template <class R, class Key>
    static std::unique_ptr<R> Lesen(Key key)
    {
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4, 9});
        key(*r);
        r->GetPB()->Curr();
        if (r->GetPB()->status() != 0)
            return nullptr;
        return r;
    }

private:
    std::map<std::pair<std::type_index, int32_t>, std::unique_ptr<TRecord>> fZeilen;
    std::map<std::pair<std::string, int64_t>, std::unique_ptr<TRecord>> fGemerkt;
};
