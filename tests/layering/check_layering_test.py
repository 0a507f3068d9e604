"""The layering check on a small tree with one fault of each kind (fixture/src)."""

import io
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "layering"))
import check_layering  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture", "src")
ENGINE = ["core", "render"]
GAME = ["pet", "days", "items", "shop", "localization"]

BACKEND_FAULT = "pet/cat.hpp:3: game source includes the backend header <SDL2/SDL.h>"
CYCLE_FAULT = "game subsystems include each other in a cycle: days -> items -> days (together: days, items)"
ENGINE_FAULT = "engine/core/clock.hpp:3: engine module 'core' includes \"engine/render/window.hpp\" of the later module 'render'"
ENGINE_BACKEND_FAULT = ("engine/render/surface.hpp:3: engine header includes the backend header <EGL/egl.h>; "
                        "keep it in the module's impl/ folder")


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp()
        self.src = os.path.join(self.tree, "src")
        self.reset()

    def reset(self):
        shutil.rmtree(self.src, ignore_errors=True)
        shutil.copytree(FIXTURE, self.src)

    def tearDown(self):
        shutil.rmtree(self.tree)

    def write(self, name, text):
        path = os.path.join(self.src, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def faults(self):
        return check_layering.check(self.src, ENGINE, GAME)

    def test_reports_each_fault_of_the_fixture(self):
        faults = self.faults()
        self.assertEqual(len(faults), 4, faults)
        self.assertTrue(faults[0].startswith(BACKEND_FAULT), faults[0])
        self.assertTrue(faults[1].startswith(CYCLE_FAULT), faults[1])
        self.assertIn("    days -> items: days/day.hpp:2", faults[1])
        self.assertIn("    items -> days: items/item.hpp:3", faults[1])
        self.assertEqual(faults[2], ENGINE_FAULT)
        self.assertEqual(faults[3], ENGINE_BACKEND_FAULT)  # and not engine/render/impl/gl.hpp

    def test_each_mend_removes_its_fault_only(self):
        mends = [
            ("pet/cat.hpp", '#pragma once\n#include "engine/core/clock.hpp"\n', BACKEND_FAULT),
            ("items/item.hpp", "#pragma once\n", CYCLE_FAULT),
            ("engine/core/clock.hpp", "#pragma once\n", ENGINE_FAULT),
            ("engine/render/surface.hpp", "#pragma once\n", ENGINE_BACKEND_FAULT),
        ]
        for name, text, mended in mends:
            with self.subTest(name=name):
                self.reset()
                self.write(name, text)
                faults = self.faults()
                self.assertEqual(len(faults), 3, faults)
                self.assertFalse(any(f.startswith(mended) for f in faults), faults)
        self.reset()
        for name, text, _ in mends:
            self.write(name, text)
        self.assertEqual(self.faults(), [])

    def test_backend_headers_are_refused_in_every_form(self):
        cases = ["<GL/gl.h>", "<EGL/egl.h>", "<btBulletDynamicsCommon.h>", "<bullet/btBulletCollisionCommon.h>",
                 "<Recast.h>", "<DetourNavMesh.h>", "<DetourTileCache.h>", "<AL/al.h>", "<ft2build.h>",
                 "<freetype/freetype.h>", "<hb.h>", "<harfbuzz/hb-ft.h>", "<fribidi.h>", "<vorbis/vorbisfile.h>",
                 "<ogg/ogg.h>", "<nlohmann/json.hpp>", '"SDL.h"', "<SDL_events.h>", '"engine/render/impl/gl.hpp"']
        for header in cases:
            with self.subTest(header=header):
                self.write("shop/shop.hpp", f"#pragma once\n#include {header}\n")
                faults = [f for f in self.faults() if f.startswith("shop/")]
                self.assertEqual(len(faults), 1, faults)
        self.write("shop/shop.hpp", "#pragma once\n#include <vector>\n#include \"engine/core/clock.hpp\"\n")
        self.assertEqual([f for f in self.faults() if f.startswith("shop/")], [])

    def test_a_nested_layer_may_use_its_parent_but_not_be_used_by_it(self):
        layers = GAME + ["shop/till"]
        self.write("shop/till/till.hpp", '#pragma once\n#include "shop/shop.hpp"\n#include "pet/cat.hpp"\n')
        self.write("shop/shop.hpp", "#pragma once\n")
        self.write("pet/cat.hpp", "#pragma once\n")
        till_cycles = lambda: [f for f in check_layering.check(self.src, ENGINE, layers)
                               if "cycle" in f and "shop/till" in f]
        self.assertEqual(till_cycles(), [])
        self.write("pet/cat.hpp", '#pragma once\n#include "shop/till/till.hpp"\n')
        cycles = till_cycles()
        self.assertEqual(len(cycles), 1, cycles)
        self.assertIn("pet -> shop/till", cycles[0])

    def test_game_headers_keep_off_the_json_codecs(self):
        self.write("shop/shop.hpp", '#pragma once\n#include "engine/scene/registry.hpp"\n')
        self.write("shop/shop.cpp", '#include "engine/scene/registry.hpp"\n')
        faults = [f for f in self.faults() if f.startswith("shop/")]
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith('shop/shop.hpp:2: game header includes "engine/scene/registry.hpp"'), faults)

    def test_record_files_are_read_through_the_engine_only(self):
        self.write("localization/language_file.cpp", "#include <nlohmann/json.hpp>\n")
        self.write("localization/text_manager.cpp", '#include "engine/scene/record.hpp"\n')
        faults = [f for f in self.faults() if f.startswith("localization/")]
        self.assertEqual(faults, ["localization/language_file.cpp:1: game source includes the backend header "
                                  "<nlohmann/json.hpp>; use the engine's interface instead"])

    def test_exit_status(self):
        args = ["--src", self.src, "--engine-modules", ",".join(ENGINE), "--game-subsystems", ",".join(GAME)]
        with redirect_stdout(io.StringIO()) as out:
            self.assertEqual(check_layering.main(args), 1)
        self.assertIn("4 layering fault(s)", out.getvalue())
        shutil.rmtree(os.path.join(self.src, "pet"))
        shutil.rmtree(os.path.join(self.src, "items"))
        self.write("engine/core/clock.hpp", "#pragma once\n")
        self.write("engine/render/surface.hpp", "#pragma once\n")
        with redirect_stdout(io.StringIO()):
            self.assertEqual(check_layering.main(args), 0)


if __name__ == "__main__":
    unittest.main()
