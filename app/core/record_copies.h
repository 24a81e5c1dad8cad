#pragma once

#include "company_settings.h"
#include "price_item.h"

namespace merivo {

// Deep copies made through the records' stored form (json_records.h), as Offer::copy is: a copy
// shares nothing with its source and holds exactly what storing and loading it would give. The
// settings screens work on such copies.
PriceItem copyOf(const PriceItem& entry);
CompanySettings copyOf(const CompanySettings& settings);

} // namespace merivo
