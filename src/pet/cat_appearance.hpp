// Cat appearance: the cat types the player can own and the components that dress every cat model
// (the pet, the hostile cats, the cats of the cut scenes) in the chosen type's look.
//
// The type lives in the preference store under "cattype" (its CatId; 1, the black cat, when the
// key is absent). The scene's CatTypeController reads it once and hands the type to the dressers;
// a purchase goes through ChooseCatType, which stores it and dresses the models at once. A model
// whose scene has no controller (a fixture, a scene outside the house) reads the stored type itself.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/field_types.hpp"
#include "session/difficulty.hpp"

namespace np {
class Material;
class Mesh;
class Renderer;
}  // namespace np

template <>
struct np::AssetLoader<nightpaw::CatsTypeScriptableObj> {
  // None (errors logged) when the file is missing or bad.
  static std::shared_ptr<nightpaw::CatsTypeScriptableObj> Load(const std::string& assetPath);
};

namespace nightpaw {

using CatTypeList = std::vector<np::AssetRef<CatsTypeScriptableObj>>;

// Picks the type whose CatId is `catId` from `types`; a value that matches none is logged and the
// first type (the default) is taken. None only when no type of the list can be read.
std::shared_ptr<CatsTypeScriptableObj> PickCatType(const CatTypeList& types, int catId, const std::string& owner);
// The stored "cattype"; a value of another kind is logged and reads as the default.
int StoredCatType();

class CatTypeController : public np::Component {
 public:
  static constexpr const char* CATTYPE = "cattype";
  enum CatTypeValues { BlackCat = 1, WhiteCat = 2 };

  // The types the player can own, the default (the models' own look) first. An add-on type is one
  // more record file in this list.
  CatTypeList _catTypes;

  // Raised when the player chooses a type (ChooseCatType).
  np::Event<const CatsTypeScriptableObj&> CatChosed;

  // The current type; none when no type could be read.
  const CatsTypeScriptableObj* GetCatType() const { return current_.get(); }
  int GetCatTypeValue() const { return current_ ? current_->CatId : BlackCat; }
  // The player bought a cat: stores its type under "cattype", makes it current (also for the
  // session's CatTypeCurrent) and dresses the models. An unknown id is logged and changes nothing.
  void ChooseCatType(int catId);

  // The controller of the running scene, if it has one.
  static CatTypeController* Current();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void MakeCurrent(std::shared_ptr<CatsTypeScriptableObj> type);
  std::shared_ptr<CatsTypeScriptableObj> current_;
};

// Changes the mesh of the object's mesh filter or skinned renderer.
class ChangerMeshRender : public np::Component {
 public:
  void ChangerMeshInMeshFilter(std::shared_ptr<np::Mesh> mesh);
  void ChangerMeshInSkinnedMeshRenderer(std::shared_ptr<np::Mesh> mesh);
};

// What the dressers dress: the renderer of its own object.
class CatMeshIncluder : public ChangerMeshRender {
 public:
  // Sets the first material slot (the fur) when the material is given.
  void SetMaterial(std::shared_ptr<np::Material> material);
  // Sets the first materials.size() slots when the list is non-empty; the model's other slots
  // (its mouth, nose and pupils) keep their own materials.
  void SetMaterial(const std::vector<std::shared_ptr<np::Material>>& materials);
  np::Renderer* GetRenderer() const;
};

// Shows a type's decorative add-on (a template) under a container of the model.
class CatGOAddon : public np::Component {
 public:
  np::Ref<np::GameObject> _parentContainer;  // none: the add-on's own object

  // Creates a copy of the add-on template under the container; a second call replaces the first copy.
  void ShowGo(const std::string& designTemplate);

 private:
  np::Ref<np::GameObject> shown_;
};

// Dresses the model on its object in the scene's cat type, on its first frame and whenever the
// player chooses another type.
class CatmaterialChanger : public np::Component {
 public:
  np::Ref<CatTypeController> _catTypeController;  // none: the running scene's controller
  // Used only when the scene has no controller: the types to pick the stored one from.
  CatTypeList _catTypes;

  virtual std::vector<std::shared_ptr<np::Material>> GetCatMaterial(const CatsTypeScriptableObj& type) const = 0;
  virtual void TryShowNewDesign(const CatsTypeScriptableObj& type);
  void Dress(const CatsTypeScriptableObj& type);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnCatChosed(const CatsTypeScriptableObj& type);
  std::shared_ptr<CatsTypeScriptableObj> own_;
};

class CatPetMaterialChanger : public CatmaterialChanger {
 public:
  std::vector<std::shared_ptr<np::Material>> GetCatMaterial(const CatsTypeScriptableObj& type) const override;
};

class CatEnemyMaterialChanger : public CatmaterialChanger {
 public:
  std::vector<std::shared_ptr<np::Material>> GetCatMaterial(const CatsTypeScriptableObj& type) const override;
};

// A cat of a scene outside the house (cut scenes, endings): dressed from the session's
// CatTypeCurrent on its first frame. The black cat (1) is the models' own look and changes nothing.
class OutScenesCatMaterialChanger : public np::Component {
 public:
  CatTypeList _catsTypeScriptableObj;
  bool _isPet = true;

 protected:
  void Start() override;
};

}  // namespace nightpaw
