/*
 * Turns a numeric cat id into materials and an add-on on the cat models. The controller resolves
 * the stored id in Awake and puts itself in a shared slot; the dressers look it up in Start, dress
 * from its current type and then follow CatChosed. A dresser that finds no controller resolves the
 * id once from its own list, and OutScenesCatMaterialChanger goes by the session's value instead.
 * Throughout, an empty path or a null material means that the model keeps what it has. The last
 * part registers the components and adds a scene check for the files they name.
 */
#include "pet/cat_appearance.hpp"

#include <climits>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/record.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_check.hpp"
#include "engine/scene/scene_loader.hpp"
#include "session/game_prefs.hpp"
#include "session/game_session_data.hpp"

// The messages are logged before the result is looked at; `read` alone decides whether a type
// comes back.
std::shared_ptr<nightpaw::CatsTypeScriptableObj> np::AssetLoader<nightpaw::CatsTypeScriptableObj>::Load(
    const std::string& assetPath) {
  auto type = std::make_shared<nightpaw::CatsTypeScriptableObj>();
  std::vector<std::string> errors;
  const bool read = np::ReadRecordFile(assetPath, *type, errors);
  for (const auto& e : errors) np::Log::Error("Cat type ", e);
  return read ? type : nullptr;
}

namespace nightpaw {
namespace {

// The slot behind Current(). A function-local static is built on first use, so it doesn't depend
// on the initialization order of other source files.
np::Ref<CatTypeController>& CurrentController() {
  static np::Ref<CatTypeController> current;
  return current;
}

// An empty path gives null rather than a failed load; CatMeshIncluder skips null entries, so that
// slot keeps the model's own material.
std::shared_ptr<np::Material> MaterialOf(const std::string& path) {
  return path.empty() ? nullptr : np::Material::LoadAsset(path);
}

}  // namespace

// HasKey separates a missing key, which is normal and quiet, from a stored value that isn't a
// number, which is logged. INT_MIN is the fallback that marks the second case, so it can't be used
// as a cat id.
int StoredCatType() {
  np::Prefs& prefs = np::Prefs::Get();
  if (!prefs.HasKey(PrefKeys::CatType)) return PrefDefaults::CatType;
  const int value = prefs.GetInt(PrefKeys::CatType, INT_MIN);
  if (value == INT_MIN) {
    np::Log::Warning("Preference \"", PrefKeys::CatType, "\" is not a number; the default cat type is used");
    return PrefDefaults::CatType;
  }
  return value;
}

// One pass finds both the match and the fallback. Entries that can't be read are skipped, so the
// fallback is the first readable type, not necessarily entry 0: with an unreadable entry followed
// by ids 1 and 2, asking for 2 returns 2, and asking for 5 warns and returns 1. With duplicate ids
// the earlier entry wins. An empty list returns none without a message.
std::shared_ptr<CatsTypeScriptableObj> PickCatType(const CatTypeList& types, int catId, const std::string& owner) {
  std::shared_ptr<CatsTypeScriptableObj> first;
  for (const auto& ref : types) {
    auto type = ref.Get();
    if (!type) continue;
    if (!first) first = type;
    if (type->CatId == catId) return type;
  }
  if (first)
    np::Log::Warning(owner, ": no cat type has the id ", catId, "; the default type (", first->CatId, ") is used");
  else if (!types.empty())
    np::Log::Error(owner, ": none of its cat types can be read");
  return first;
}

// ---- CatTypeController ----------------------------------------------------------------------

CatTypeController* CatTypeController::Current() { return CurrentController().Get(); }

// The starting type isn't announced through CatChosed; the dressers fetch it themselves in Start.
// A controller that wakes later takes over the slot.
void CatTypeController::Awake() {
  CurrentController() = this;
  MakeCurrent(PickCatType(_catTypes, StoredCatType(), "CatTypeController on \"" + gameObject().name() + "\""));
}

void CatTypeController::OnDestroy() {
  // Cleared only while the slot still points here; otherwise destroying an old controller would
  // drop a newer one that has already taken the slot.
  if (CurrentController().Get() == this) CurrentController().Reset();
}

void CatTypeController::MakeCurrent(std::shared_ptr<CatsTypeScriptableObj> type) {
  current_ = std::move(type);
  // With no readable type the session keeps the value it had.
  if (current_) GameSessionData::CatTypeCurrent = current_->CatId;
}

// The preference, the current type and the session value are all updated before CatChosed is
// raised, so a handler that asks GetCatType or reads the session sees the new type. The local
// `type` keeps the record alive while the handlers run.
void CatTypeController::ChooseCatType(int catId) {
  for (const auto& ref : _catTypes)
    if (auto type = ref.Get(); type && type->CatId == catId) {
      np::Prefs::Get().SetInt(PrefKeys::CatType, catId);
      MakeCurrent(type);
      CatChosed.Raise(*type);
      return;
    }
  np::Log::Error("CatTypeController on \"", gameObject().name(), "\": no cat type has the id ", catId,
                 "; the choice is ignored");
}

// ---- Mesh and material changers -------------------------------------------------------------

void ChangerMeshRender::ChangerMeshInMeshFilter(std::shared_ptr<np::Mesh> mesh) {
  if (auto* filter = gameObject().GetComponent<np::MeshFilter>()) filter->SetMesh(std::move(mesh));
}

void ChangerMeshRender::ChangerMeshInSkinnedMeshRenderer(std::shared_ptr<np::Mesh> mesh) {
  if (auto* skinned = gameObject().GetComponent<np::SkinnedMeshRenderer>()) skinned->SetMesh(std::move(mesh));
}

np::Renderer* CatMeshIncluder::GetRenderer() const { return gameObject().GetComponent<np::Renderer>(); }

void CatMeshIncluder::SetMaterial(std::shared_ptr<np::Material> material) {
  if (!material) return;
  if (np::Renderer* r = GetRenderer()) r->SetMaterial(std::move(material));
}

// Works on a copy of the renderer's slots and sets them back in one call. A model with four slots
// given {fur, null} gets a new slot 0 and keeps slots 1 to 3. The copy grows when the model has
// fewer slots than the list.
void CatMeshIncluder::SetMaterial(const std::vector<std::shared_ptr<np::Material>>& materials) {
  np::Renderer* r = GetRenderer();
  if (!r || materials.empty()) return;
  std::vector<std::shared_ptr<np::Material>> slots = r->sharedMaterials();
  if (slots.size() < materials.size()) slots.resize(materials.size());
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i]) slots[i] = materials[i];  // a material that cannot be read keeps the model's own
  r->SetMaterials(std::move(slots));
}

void CatGOAddon::ShowGo(const std::string& designTemplate) {
  if (designTemplate.empty()) return;
  std::string error;
  // The new template is loaded before the old copy is touched, so a failed load leaves the add-on
  // already shown in place.
  np::TemplateRef design{designTemplate, np::SceneLoader::LoadTemplate(designTemplate, error)};
  if (!design) {
    np::Log::Error("CatGOAddon on \"", gameObject().name(), "\": ", error);
    return;
  }
  if (np::GameObject* old = shown_.Get()) np::Destroy(old);
  np::GameObject* container = _parentContainer.Get() ? _parentContainer.Get() : &gameObject();
  shown_ = np::Instantiate(design, &container->transform());
}

// ---- Dressers -------------------------------------------------------------------------------

void CatmaterialChanger::Start() {
  // A controller set on the component wins over the running scene's. The one used is written back
  // to the field, so that OnDestroy unsubscribes from the same controller.
  CatTypeController* controller = _catTypeController.Get() ? _catTypeController.Get() : CatTypeController::Current();
  if (controller) {
    _catTypeController = controller;
    controller->CatChosed.Subscribe(this, &CatmaterialChanger::OnCatChosed);
    if (const CatsTypeScriptableObj* type = controller->GetCatType()) Dress(*type);
    // With a controller present the dresser's own list isn't consulted, even if the controller has
    // no type yet; a later choice then dresses the model through CatChosed.
    return;
  }
  // Nothing is subscribed on this path, so the model keeps this look for its lifetime.
  own_ = PickCatType(_catTypes, StoredCatType(), "Cat dresser on \"" + gameObject().name() + "\"");
  if (own_) Dress(*own_);
}

void CatmaterialChanger::OnDestroy() {
  if (CatTypeController* c = _catTypeController.Get()) c->CatChosed.Unsubscribe(this, &CatmaterialChanger::OnCatChosed);
}

void CatmaterialChanger::OnCatChosed(const CatsTypeScriptableObj& type) { Dress(type); }

// Both parts are optional and independent: a model without a CatMeshIncluder can still get the
// add-on, and one without a CatGOAddon still gets its materials.
void CatmaterialChanger::Dress(const CatsTypeScriptableObj& type) {
  if (auto* includer = gameObject().GetComponent<CatMeshIncluder>()) includer->SetMaterial(GetCatMaterial(type));
  TryShowNewDesign(type);
}

void CatmaterialChanger::TryShowNewDesign(const CatsTypeScriptableObj& type) {
  if (type.LiveReDesignEnemy.empty()) return;
  if (auto* addon = gameObject().GetComponent<CatGOAddon>()) addon->ShowGo(type.LiveReDesignEnemy);
}

std::vector<std::shared_ptr<np::Material>> CatPetMaterialChanger::GetCatMaterial(const CatsTypeScriptableObj& type) const {
  return {MaterialOf(type.MaterialPet)};
}

// The order is the slot order: body in slot 0, eyes in slot 1. An empty MaterialEnemy still yields
// a null entry, so the eyes don't slide into slot 0.
std::vector<std::shared_ptr<np::Material>> CatEnemyMaterialChanger::GetCatMaterial(const CatsTypeScriptableObj& type) const {
  return {MaterialOf(type.MaterialEnemy), MaterialOf(type.MaterialEnemyEyes)};
}

// Unlike PickCatType there is no fallback: when no readable type has the session's id, the model
// is left as it is, without a message.
void OutScenesCatMaterialChanger::Start() {
  if (GameSessionData::CatTypeCurrent == GameSessionData::CatBlack) return;
  for (const auto& ref : _catsTypeScriptableObj) {
    auto type = ref.Get();
    if (!type || type->CatId != GameSessionData::CatTypeCurrent) continue;
    if (auto* includer = gameObject().GetComponent<CatMeshIncluder>()) {
      if (_isPet) includer->SetMaterial(std::vector{MaterialOf(type->MaterialPet)});
      else includer->SetMaterial(std::vector{MaterialOf(type->MaterialEnemy), MaterialOf(type->MaterialEnemyEyes)});
    }
    if (auto* addon = gameObject().GetComponent<CatGOAddon>()) addon->ShowGo(type->LiveReDesignEnemy);
    return;
  }
}

}  // namespace nightpaw

using nightpaw::CatEnemyMaterialChanger;
using nightpaw::CatGOAddon;
using nightpaw::CatmaterialChanger;
using nightpaw::CatMeshIncluder;
using nightpaw::CatPetMaterialChanger;
using nightpaw::CatTypeController;
using nightpaw::ChangerMeshRender;
using nightpaw::OutScenesCatMaterialChanger;

NP_REGISTER(CatTypeController, Component) {
  type.Field("_catTypes", &CatTypeController::_catTypes).Operation("ChooseCatType", &CatTypeController::ChooseCatType);
}
NP_REGISTER(ChangerMeshRender, Component) {}
NP_REGISTER(CatMeshIncluder, ChangerMeshRender) {}
NP_REGISTER(CatGOAddon, Component) { type.Field("_parentContainer", &CatGOAddon::_parentContainer); }
// Registered as abstract because GetCatMaterial is pure virtual; the pet and enemy dressers below
// name it as their base.
NP_REGISTER_ABSTRACT(CatmaterialChanger, Component) {
  type.Field("_catTypeController", &CatmaterialChanger::_catTypeController).Field("_catTypes", &CatmaterialChanger::_catTypes);
}
NP_REGISTER(CatPetMaterialChanger, CatmaterialChanger) {}
NP_REGISTER(CatEnemyMaterialChanger, CatmaterialChanger) {}
NP_REGISTER(OutScenesCatMaterialChanger, Component) {
  type.Field("_catsTypeScriptableObj", &OutScenesCatMaterialChanger::_catsTypeScriptableObj)
      .Field("_isPet", &OutScenesCatMaterialChanger::_isPet);
}

namespace {
// The scene checker reads every cat type a component names, and the materials and add-on each
// type names, so a bad type file fails the check rather than a game.
void CheckTypes(const nightpaw::CatTypeList& types, const std::string& where, std::vector<std::string>& errors) {
  for (const auto& ref : types) {
    // The record is read directly instead of through the reference, so that its messages land in
    // `errors` and not only in the log.
    nightpaw::CatsTypeScriptableObj type;
    std::vector<std::string> found;
    // A failed read that gave no message gets one here, so it can't pass the check unnoticed.
    if (!np::ReadRecordFile(ref.path, type, found) && found.empty()) found.push_back(ref.path + ": cannot be read");
    for (auto& e : found) errors.push_back(where + e);
    // Empty paths are valid, since they mean the model's own look; only a path that is given but
    // doesn't resolve is an error.
    for (const std::string* m : {&type.MaterialPet, &type.MaterialEnemy, &type.MaterialEnemyEyes})
      if (!m->empty() && np::Assets::Resolve(*m).empty()) errors.push_back(where + ref.path + ": material \"" + *m + "\" not found");
    if (!type.LiveReDesignEnemy.empty() && np::Assets::Resolve(type.LiveReDesignEnemy).empty())
      errors.push_back(where + ref.path + ": add-on \"" + type.LiveReDesignEnemy + "\" not found");
  }
}

// The variable exists only so that its initializer runs at program start and adds the check.
[[maybe_unused]] const bool kCatTypeCheck = [] {
  np::AddObjectCheck([](const np::GameObject& object, const std::string& file, const std::string& path,
                        std::vector<std::string>& errors) {
    const std::string where = file + ": " + path + ": ";
    for (auto* c : object.GetComponents<CatTypeController>()) {
      // An empty list is an error only for the controller; a dresser needs its list just when the
      // scene has no controller.
      if (c->_catTypes.empty()) errors.push_back(where + "CatTypeController: no cat types");
      CheckTypes(c->_catTypes, where + "CatTypeController: ", errors);
    }
    for (auto* c : object.GetComponents<CatmaterialChanger>()) CheckTypes(c->_catTypes, where + "cat dresser: ", errors);
    for (auto* c : object.GetComponents<OutScenesCatMaterialChanger>())
      CheckTypes(c->_catsTypeScriptableObj, where + "OutScenesCatMaterialChanger: ", errors);
  });
  return true;
}();
}  // namespace
