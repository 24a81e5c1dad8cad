#include "core/offer.h"

#include <gtest/gtest.h>

using namespace merivo;

namespace {

OfferItem item(double quantity, double price, const char* type = "Materijal") {
    OfferItem result;
    result.quantity = quantity;
    result.unitPrice = price;
    result.type = QString::fromUtf8(type);
    return result;
}

} // namespace

TEST(OfferTotals, NoItemsGivesZeroEverywhere) {
    Offer offer;
    offer.vatEnabled = true;
    offer.discountPercent = 10;
    for (double total : {offer.subtotal(), offer.discountAmount(), offer.total(), offer.vatAmount(), offer.grandTotal(),
                         offer.materialTotal(), offer.laborTotal(), offer.mixedTotal()})
        EXPECT_EQ(total, 0);
}

TEST(OfferTotals, DiscountThenVatOnTheAmountAfterDiscount) {
    Offer offer;
    offer.items = {item(2, 10), item(2, 15)};
    offer.discountPercent = 20;
    offer.vatEnabled = true;
    offer.vatPercent = 25;
    EXPECT_DOUBLE_EQ(offer.subtotal(), 50);
    EXPECT_DOUBLE_EQ(offer.discountAmount(), 10);
    EXPECT_DOUBLE_EQ(offer.total(), 40);
    EXPECT_DOUBLE_EQ(offer.vatAmount(), 10);
    EXPECT_DOUBLE_EQ(offer.grandTotal(), 50);
}

TEST(OfferTotals, AmountsAreNeverRounded) {
    Offer offer;
    offer.items = {item(2, 10), item(1, 5.5)};
    offer.vatEnabled = true;
    offer.vatPercent = 25;
    EXPECT_EQ(offer.grandTotal(), 31.875);
    offer.vatEnabled = false;
    EXPECT_EQ(offer.vatAmount(), 0);
    EXPECT_EQ(offer.grandTotal(), offer.total());
}

TEST(OfferTotals, MaterialAndLaborCountOnlyTheirExactTypes) {
    Offer offer;
    offer.items = {item(1, 100, "Materijal"), item(1, 50, "Rad / ruke"), item(1, 20, "Prijevoz"),
                   item(1, 7, "materijal")};
    offer.discountPercent = 50; // taken before discount
    EXPECT_DOUBLE_EQ(offer.materialTotal(), 100);
    EXPECT_DOUBLE_EQ(offer.laborTotal(), 50);
    EXPECT_DOUBLE_EQ(offer.mixedTotal(), 150);
    EXPECT_DOUBLE_EQ(offer.subtotal(), 177);
}

TEST(OfferTotals, FollowTheStatedOrderOfOperations) {
    // 0.1 x 3 summed in list order differs from 0.3 in the last bit; the totals must keep that.
    Offer offer;
    offer.items = {item(1, 0.1), item(1, 0.1), item(1, 0.1)};
    offer.discountPercent = 10;
    const double s = ((0.0 + 1 * 0.1) + 1 * 0.1) + 1 * 0.1;
    EXPECT_EQ(offer.subtotal(), s);
    EXPECT_EQ(offer.total(), s - s * (10.0 / 100));
}
