/*
 * Checks client datasets in memory: a detail dataset follows the current row of its master, and a
 * field takes a text whole or throws and keeps the old one. The fixture adds the fields by hand,
 * links the two datasets by handle and then opens them; its tests write rows through the items and
 * compare both levels as one string.
 */
#include <gtest/gtest.h>

#include "Dados/zunNFSeXsdClientDataSet.h"
#include "tests/support/raises.h"

namespace nfse {
namespace {

using platform::DatasetError;
using platform::FieldType;
using test::Raises;

class MasterDetail : public testing::Test {
 protected:
  MasterDetail() {
    notes_.NewField<TZunHandleField>("Handle", notes_);
    items_.NewField<TZunHandleField>("Handle", items_);
    items_.NewField<TZunHandleField>("Handle_Notes", notes_);
    items_.NewField<TzunXSDStringField>("Text", 3);
    items_.SetMaster(notes_, "Handle", "Handle_Notes");
    notes_.Open();
    items_.Open();
  }

  void AddItem(std::string_view text) {
    items_.Append();
    items_.FieldByName("text").SetAsString(text);
  }

  std::string Contents() {
    std::string text;
    for (notes_.First(); !notes_.Eof(); notes_.Next()) {
      text += notes_.FieldByName("Handle").AsString() + ":";
      // There is no First() on items_ here: moving notes_ must itself select that note's items and
      // go to the first.
      for (; !items_.Eof(); items_.Next()) text += items_.FieldByName("Text").AsString();
      text += " ";
    }
    return text;
  }

  // Declared before the two references, which are initialised from it in order of declaration.
  TzunXsdDatasetList list_;
  TZunXSDClientDataSet& notes_ = list_.Add("Notes");
  TZunXSDClientDataSet& items_ = list_.Add("Items");
};

TEST_F(MasterDetail, ItemsStayWithTheNoteThatWasCurrent) {
  AddItem("a");  // Creates the first note.
  AddItem("b");
  notes_.Append();
  notes_.Append();
  AddItem("c");
  EXPECT_EQ(Contents(), "1:ab 2: 3:c ");

  notes_.First();
  items_.Edit();
  // Moves item a from note 1 to note 3. Once posted it is no longer among the items of note 1, so
  // b becomes current; under note 3 it comes before c, which was added later.
  items_.FieldByName("Handle_Notes").SetAsInteger(3);
  items_.Post();
  EXPECT_EQ(items_.FieldByName("Text").AsString(), "b");
  EXPECT_EQ(Contents(), "1:b 2: 3:ac ");
}

TEST_F(MasterDetail, AValueIsStoredWholeOrRefused) {
  EXPECT_THAT([&] { items_.FieldByName("Text").SetAsString("a"); }, Raises<DatasetError>("não está em inclusão"));
  // Three characters but five bytes in UTF-8, so the limit has to count characters.
  AddItem("ção");
  EXPECT_THAT([&] { items_.FieldByName("Text").SetAsString("ações"); }, Raises<DatasetError>("o limite é 3"));
  EXPECT_EQ(items_.FieldByName("Text").AsString(), "ção");
}

TEST(TypedField, KeepsItsTextAndRefusesOtherTypes) {
  // The good text must come back as typed, with the zeros of 007 kept. 2023 is no leap year, so
  // its 29 February is refused.
  for (const auto& [type, good, bad] : {std::tuple{FieldType::kInteger, "007", "7.5"},
                                        {FieldType::kCurrency, "1234567890123.10", "1,5"},
                                        {FieldType::kDateTime, "2024-02-29T10:00:00", "2023-02-29"}}) {
    TZunXSDClientDataSet dataset("Table");
    platform::Field& field = dataset.AddField("Value", type, 0);
    dataset.Open();
    dataset.Append();
    field.SetAsString(good);
    EXPECT_THROW(field.SetAsString(bad), DatasetError) << bad;
    EXPECT_EQ(field.AsString(), good);
  }
}

}  // namespace
}  // namespace nfse
