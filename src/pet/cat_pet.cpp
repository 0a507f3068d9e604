#include "pet/cat_pet.hpp"

#include "engine/scene/registry.hpp"

using nightpaw::CatPet;
NP_REGISTER(CatPet, Component) {}
