/*
 * Brings saved or bought items back into the scene and tells the rest of the game about them. An
 * item arrives either from a generator's template or from a purchased parcel when it is unpacked;
 * ItemObserver listens for both and raises ItemSpawnedInScene with a flag telling them apart.
 * DataDistributer waits for that announcement to give the item its scene references. Listeners
 * must be attached before CreateRestore() runs, since GeneratedItem is raised during the call.
 */
#include "days/restorers.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_loader.hpp"
#include "items/core/item.hpp"
#include "items/core/pick_up_item.hpp"

namespace nightpaw {

// ---- GeneratorRestorePrefab ----

void GeneratorRestorePrefab::CreateRestore(const np::TemplateRef& item) {
  np::GameObject* copy = item ? np::Instantiate(item, &transform()) : nullptr;
  // The Item has to sit on the root of the copy; children are not searched. A copy without one is
  // destroyed below, so no stray object remains.
  Item* created = copy ? copy->GetComponent<Item>() : nullptr;
  if (!created) {
    np::Log::Error("GeneratorRestorePrefab on \"", gameObject().name(), "\": the template \"", item.path,
                   "\" has no Item on its root; nothing is restored");
    if (copy) np::Destroy(copy);
    return;
  }
  // Stored before the event, so listeners and LateCreate() can already ask the generator for its
  // item.
  _createdItem = created;
  GeneratedItem.Raise(*created);
  // Comes last because an override may delete the generator, as BowlGenerator does; by then the
  // listeners have received the item.
  LateCreate();
}

void GeneratorRestorePrefab::Delete() {
  // Deletion can be asked for both by LateCreate() and by the purchase rule, and
  // GeneratorBeforeRemove must be raised just once.
  if (_deleted) return;
  _deleted = true;
  GeneratorBeforeRemove.Raise();
  np::Destroy(this);
}

// Removes nothing yet: it ties the generator's life to the rule, and Delete() runs when the rule
// raises SelfLiquidation.
void GeneratorRestorePrefab::RemoveGenerator(IPurchaseRestore& purchaseRestore) {
  _purchaseRestore = &purchaseRestore;
  purchaseRestore.SelfLiquidation.Subscribe(this, &GeneratorRestorePrefab::OnSelfLiquidation);
}

void GeneratorRestorePrefab::OnSelfLiquidation(bool) {
  if (auto* rule = _purchaseRestore.Get())
    rule->SelfLiquidation.Unsubscribe(this, &GeneratorRestorePrefab::OnSelfLiquidation);
  Delete();
}

void GeneratorRestorePrefab::OnDestroy() {
  if (auto* rule = _purchaseRestore.Get())
    rule->SelfLiquidation.Unsubscribe(this, &GeneratorRestorePrefab::OnSelfLiquidation);
}

void BowlGenerator::LateCreate() {
  // Restored goods of this kind go straight to their place instead of waiting to be carried there.
  // An item of another type stays where it was created, and the generator goes either way.
  if (auto* placed = dynamic_cast<MovedPickUpTaskItem*>(CreatedItem())) placed->InPlace();
  Delete();
}

// ---- ItemObserver ----

void ItemObserver::Awake() {
  _generatorRestorePrefab = GetComponent<GeneratorRestorePrefab>();
  if (IProductCategory* category = Category()) category->ProductSpawned.Subscribe(this, &ItemObserver::OnProductSpawned);
  if (auto* generator = _generatorRestorePrefab.Get()) generator->GeneratedItem.Subscribe(this, &ItemObserver::OnGeneratedItem);
  InitExecuterObserver();
}

void ItemObserver::InitExecuterObserver() { _executerObserver = GetComponent<IExecuterObserver>(); }

void ItemObserver::OnGeneratedItem(Item& item) {
  if (auto* generator = _generatorRestorePrefab.Get()) generator->GeneratedItem.Unsubscribe(this, &ItemObserver::OnGeneratedItem);
  _spawnedItem = &item;
  // The flag is false for an item restored from a template and true for one unpacked from a parcel
  // in OnUnpack().
  ItemSpawnedInScene.Raise(item, false);
  if (IExecuterObserver* place = ExecuterObserver()) place->ProductInHome(item, false);
}

void ItemObserver::OnProductSpawned(IProductParcel* parcel) {
  if (IProductCategory* category = Category()) category->ProductSpawned.Unsubscribe(this, &ItemObserver::OnProductSpawned);
  IExecuterObserver* place = ExecuterObserver();
  // The generator subscription is deliberately kept on this path, since a restored item is still
  // to be announced through GeneratedItem.
  if (!parcel) {  // the category was restored
    if (place) place->RestoreSpawnedProduct();
    return;
  }
  _closedBox = parcel;
  if (place) place->SuccessSpawnedProduct(*parcel);
  parcel->Unpack.Subscribe(this, &ItemObserver::OnUnpack);
  // A parcel means the item will come from Unpack, so the generator must no longer be able to
  // announce a second one.
  if (auto* generator = _generatorRestorePrefab.Get()) generator->GeneratedItem.Unsubscribe(this, &ItemObserver::OnGeneratedItem);
}

void ItemObserver::OnUnpack(Item& item) {
  if (auto* parcel = _closedBox.Get()) parcel->Unpack.Unsubscribe(this, &ItemObserver::OnUnpack);
  // Recorded before the announcement, so listeners that query the observer find the unpacked item.
  _spawnedItem = &item;
  ItemSpawnedInScene.Raise(item, true);
  if (IExecuterObserver* place = ExecuterObserver()) place->ProductInHome(item, true);
}

// ---- DataDistributer ----

void DataDistributer::Awake() {
  if (auto* observer = _itemObserver.Get()) observer->ItemSpawnedInScene.Subscribe(this, &DataDistributer::OnItemSpawned);
}

void DataDistributer::OnItemSpawned(Item& item, bool) {
  if (auto* observer = _itemObserver.Get()) observer->ItemSpawnedInScene.Unsubscribe(this, &DataDistributer::OnItemSpawned);
  // The item's static type says nothing about scene data, so the interface is tested at run time;
  // an item without it is logged and left unchanged.
  if (auto* requester = dynamic_cast<IRequsterData*>(&item))
    requester->SetData(_packData);
  else
    np::Log::Error("DataDistributer on \"", gameObject().name(), "\": the first item announced, \"", item.gameObject().name(),
                   "\", does not take the scene's data");
  // Removed after the first item whether or not it accepted the data; later items get nothing from
  // this component.
  np::Destroy(this);
}

}  // namespace nightpaw

// Teaches the scene loader to read and write PackData. The specialization must stand before the
// registration of _packData below, which makes use of it.
template <>
struct np::FieldCodec<nightpaw::PackData> {
  static std::string TypeName() { return "pack data ({\"_gameController\": GameController reference})"; }
  static bool Read(const nlohmann::json& v, nightpaw::PackData& out, LoadContext& ctx) {
    if (!v.is_object()) {
      ctx.Error("expected " + TypeName() + ", got " + detail::DescribeJson(v));
      return false;
    }
    // A missing key is accepted and leaves the reference as it was, while a value that is not an
    // object is an error.
    if (!v.contains("_gameController")) return true;
    return FieldCodec<np::Ref<nightpaw::GameController>>::Read(v["_gameController"], out._gameController, ctx);
  }
  static void Write(const nightpaw::PackData& in, nlohmann::json& j, SaveContext& ctx) {
    j = nlohmann::json::object();
    // The key is written on every save, so the saved form has the same shape that Read() expects.
    FieldCodec<np::Ref<nightpaw::GameController>>::Write(in._gameController, j["_gameController"], ctx);
  }
};

using nightpaw::BowlGenerator;
using nightpaw::CatFoodGenerator;
using nightpaw::CatLoungerGenerator;
using nightpaw::CatToyGenerator;
using nightpaw::DataDistributer;
using nightpaw::GeneratorRestorePrefab;
using nightpaw::ItemObserver;
NP_REGISTER(GeneratorRestorePrefab, Component) {}
NP_REGISTER(BowlGenerator, GeneratorRestorePrefab) {}
NP_REGISTER(CatLoungerGenerator, BowlGenerator) {}
NP_REGISTER(CatFoodGenerator, GeneratorRestorePrefab) {}
NP_REGISTER(CatToyGenerator, GeneratorRestorePrefab) {}
// Only the category is set by scene data; the generator and the observer's executer are found on
// the same object in Awake().
NP_REGISTER(ItemObserver, Component) { type.Field("_categoryPurchares", &ItemObserver::_categoryPurchares); }
NP_REGISTER(DataDistributer, Component) {
  type.Field("_itemObserver", &DataDistributer::_itemObserver).Field("_packData", &DataDistributer::_packData);
}
using nightpaw::IPurchaseRestore;
NP_REGISTER_INTERFACE(IPurchaseRestore) {}
using nightpaw::IItemSpawnAnnouncer;
NP_REGISTER_INTERFACE(IItemSpawnAnnouncer) {}
