#pragma once
// The invoicing's entries of the main menu: the document lists, the articles and the
// goods-receipt book's print.

namespace Faktura {

void Installieren();

} // namespace Faktura
