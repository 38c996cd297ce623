#pragma once
// The invoicing's entries of the main menu: the document lists and the articles.

namespace Faktura {

void Installieren();

} // namespace Faktura
