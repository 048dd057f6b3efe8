// reach_sweep: can every copy that may become a target be seen whole, clear of the HUD bars?
// For each window shape, every level, the classic and the timed mode, and each seed, it builds the
// game's field as a player would get it, taps Play, then drags the field as far as it goes toward
// each corner through the real input path and notes the camera's reach. A copy is reachable when
// some camera position inside that reach puts its picture (upright and at both ends of the rotate
// power-up's swing) wholly on screen and between the top bar's lower edge and the bottom bar's
// upper edge (each bar taken across the whole width). Level games check their targets' copies;
// the free modes every copy (any kind may be drawn as a target). With --daily-days N it checks the
// daily fields of N dates from --daily-from too (their targets' copies; a daily field has one
// seed, its date's), and with --daily-only nothing else.
//
//   reach_sweep [--seeds N] [--first-seed N] [--shapes WxH,WxH,...] [--daily-days N]
//               [--daily-from YYYY-MM-DD] [--daily-only] [--verbose]
// Prints one line per unreachable copy (with --verbose one per field too) and a closing count;
// exit status 0 when the count is 0.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/config/DailyDate.h"
#include "game/gameplay/ClickScript.h"
#include "game/gameplay/ObjectGenerator.h"
#include "game/gameplay/ObjectScript.h"
#include "game/manager/GameManagerScript.h"
#include "game/manager/Manager.h"
#include "kit/popup/PopupController.h"
#include "kit/util/LocalAdService.h"
#include "scenes/GameplayScene.h"
#include "scenes/Scenes.h"

namespace {

using com::tarnwick::plinth::popup::PopupController;
using com::tarnwick::varrow::gameplay::ObjectScript;
using com::tarnwick::varrow::manager::GameManagerScript;
using com::tarnwick::varrow::manager::Manager;
using engine::Rect;
using engine::Vec2;

constexpr float FRAME = 1 / 60.f;
constexpr int FINGER = 0;
constexpr float TOLERANCE_PX = 0.5f;

struct Shape {
    int w, h;
};

struct Options {
    int seeds = 10;
    unsigned firstSeed = 1;
    std::vector<Shape> shapes = {{540, 960}, {1080, 2520}, {768, 1024}, {800, 800}, {960, 540}, {1024, 768}, {2520, 1080}};
    bool verbose = false;
    int dailyDays = 0;
    com::tarnwick::varrow::config::DailyDate dailyFrom{2027, 1, 1};
    bool dailyOnly = false;
};

bool ParseShapes(const std::string& text, std::vector<Shape>& out) {
    out.clear();
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        Shape s{};
        if (std::sscanf(item.c_str(), "%dx%d", &s.w, &s.h) != 2 || s.w < 1 || s.h < 1 || s.w > 16384 || s.h > 16384) return false;
        out.push_back(s);
    }
    return !out.empty();
}

struct Span {
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    void Add(float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

class Sweep {
public:
    explicit Sweep(Options o) : options(std::move(o)) {}

    int Run() {
        const std::string store = (std::filesystem::temp_directory_path() /
                                   ("varrow-reach-" + std::to_string(::getpid()) + ".sqlite")).string();
        engine::Log::Capture log;
        engine::Log::SetQuiet(true);
        com::tarnwick::plinth::util::LocalAdService::SetDefaultMode(com::tarnwick::plinth::util::LocalAdService::Mode::Instant);
        {
            engine::EngineConfig cfg;
            cfg.assetRoots = {VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR};
            cfg.prefsPath = store;
            engine::Engine e(cfg);
            eng = &e;
            scenes::RegisterAll(e);
            for (const Shape& shape : options.shapes) {
                e.SetScreenSize(shape.w, shape.h);
                if (!options.dailyOnly) {
                    for (int level = 1;; ++level)
                        if (!Field(shape, "level", level)) break;
                    Field(shape, "classic", 0);
                    Field(shape, "timed", 0);
                    Field(shape, "relaxed", 0);
                }
                for (int day = 0; day < options.dailyDays; ++day) Daily(shape, options.dailyFrom.Plus(day));
            }
            eng = nullptr;
        }
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix, ec);
        engine::Log::SetQuiet(false);
        for (const engine::LogEntry& entry : log.Entries())
            if (entry.level == engine::LogLevel::Error) {
                ++errors;
                std::printf("error logged: %s\n", entry.text.c_str());
            }
        std::printf("reach_sweep: %d shapes, %d fields, %d seeds each, %ld copies checked, %ld unreachable, %d errors logged\n",
                    static_cast<int>(options.shapes.size()), fieldsPerShape, options.seeds, checked, unreachable, errors);
        return unreachable == 0 && errors == 0 && failures == 0 ? 0 : 1;
    }

private:
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) eng->Tick(FRAME);
    }

    // Sets up and checks one mode or level at every seed; false when the level does not exist.
    bool Field(const Shape& shape, const std::string& mode, int level) {
        for (int s = 0; s < options.seeds; ++s) {
            const unsigned seed = options.firstSeed + static_cast<unsigned>(s);
            engine::Random::Seed(seed);
            Manager* m = Manager::Instance();
            try {
                if (mode == "level") m->loadGameInfoLevel(level);
                else if (mode == "classic") m->loadGameInfoClassic();
                else if (mode == "relaxed") m->LoadGameInfoRelaxed();
                else m->LoadGameInfoTimed();
            } catch (const std::exception&) {
                if (s == 0) return false;
                throw;
            }
            if (s == 0 && &shape == &options.shapes.front()) ++fieldsPerShape;
            eng->LoadScene(scenes::GAMEPLAY_SCENE);
            Tick();
            const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " " + mode +
                                      (level ? " " + std::to_string(level) : "") + " seed " + std::to_string(seed);
            if (!StartPlay(where)) continue;
            Check(where, mode == "level");
        }
        return true;
    }

    // One date's daily field: the same whatever the run's seed, so it is checked once.
    void Daily(const Shape& shape, const com::tarnwick::varrow::config::DailyDate& date) {
        Manager::Instance()->LoadGameInfoDaily(date);
        if (&shape == &options.shapes.front()) ++fieldsPerShape;
        eng->LoadScene(scenes::GAMEPLAY_SCENE);
        Tick();
        const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " daily " + date.Text();
        if (StartPlay(where)) Check(where, true);
    }

    bool StartPlay(const std::string& where) {
        // As a player would: wait for the start popup to settle, tap Play.
        Tick(60);
        auto* popups = PopupController::Instance();
        auto* popup = popups ? popups->GetPopup("StartGamePopup") : nullptr;
        engine::Button* play = nullptr;
        if (popup)
            for (engine::Button* b : popup->sceneObject().GetComponentsInChildren<engine::Button>())
                if (b->sceneObject().name == "Play") play = b;
        if (!play) return Fail(where + ": no Play button on the start popup");
        const Vec2 at = play->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        eng->input().PressFinger(FINGER, at);
        Tick();
        eng->input().ReleaseFinger(FINGER, at);
        Tick(40);
        GameManagerScript* gm = Manager::Instance()->GameManager.Get();
        if (!gm || !gm->clickScript || !gm->clickScript->isClickable) return Fail(where + ": Play did not start the game");
        return true;
    }

    // Drags from the middle of the screen by `delta` pixels in a few quick steps.
    void Drag(Vec2 delta) {
        const Vec2 from{eng->ScreenWidth() * 0.5f, eng->ScreenHeight() * 0.5f};
        eng->input().PressFinger(FINGER, from);
        Tick();
        for (int i = 1; i <= 4; ++i) {
            eng->input().MoveFinger(FINGER, from + delta * (static_cast<float>(i) / 4));
            Tick();
        }
        eng->input().ReleaseFinger(FINGER, from + delta);
        Tick(2);
    }

    Rect ScreenRectOf(const std::string& name) {
        engine::SceneObject* o = eng->FindByName(name);
        auto* rt = o ? o->GetComponent<engine::RectTransform>() : nullptr;
        return rt ? rt->ScreenRect() : Rect{};
    }

    void Check(const std::string& where, bool levelMode) {
        engine::Camera* cam = eng->MainCamera();
        GameManagerScript* gm = Manager::Instance()->GameManager.Get();
        const float W = static_cast<float>(eng->ScreenWidth()), H = static_cast<float>(eng->ScreenHeight());
        // The camera's reach, found by dragging toward every corner until it stops moving.
        Span reachX, reachY;
        const Vec2 p0 = cam->transform().Position().xy();
        reachX.Add(p0.x);
        reachY.Add(p0.y);
        for (const Vec2 dir : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
            for (int n = 0; n < 40; ++n) {
                const Vec2 before = cam->transform().Position().xy();
                Drag({dir.x * W * 0.45f, dir.y * H * 0.45f});
                const Vec2 after = cam->transform().Position().xy();
                reachX.Add(after.x);
                reachY.Add(after.y);
                if ((after - before).Length() < 1e-5f) break;
            }
        }
        // The HUD's bars: bands along the top and bottom upright, columns down the left and right
        // sides of a landscape window.
        float clearLo = 0, clearHi = H, clearXlo = 0, clearXhi = W;
        for (const Rect bar : {ScreenRectOf("TopBar"), ScreenRectOf("PowerUps")}) {
            if (bar.w * H >= bar.h * W) {
                if (bar.Center().y >= H * 0.5f) clearHi = std::min(clearHi, bar.y);
                else clearLo = std::max(clearLo, bar.y + bar.h);
            } else {
                if (bar.Center().x >= W * 0.5f) clearXhi = std::min(clearXhi, bar.x);
                else clearXlo = std::max(clearXlo, bar.x + bar.w);
            }
        }
        const float ppu = cam->PixelsPerUnit();
        const Vec2 camNow = cam->transform().Position().xy();

        const auto& active = gm->objectGenerator->ActiveObjects();
        std::vector<std::string> kinds = levelMode ? *gm->gameInfo->correctObjects : active.Keys();
        int bad = 0;
        for (const std::string& id : kinds) {
            const auto* list = active.Find(id);
            if (!list) continue;
            for (const auto& copy : *list) {
                if (!copy || copy->sceneObject().DestroyPending()) continue;
                ++checked;
                const Rect px = PictureOnScreen(*copy, *cam);
                // Camera shifts d (world) that put it wholly inside: the picture moves by -d * ppu.
                const float needXlo = camNow.x + (px.x + px.w - clearXhi) / ppu, needXhi = camNow.x + (px.x - clearXlo) / ppu;
                const float needYlo = camNow.y + (px.y + px.h - clearHi) / ppu, needYhi = camNow.y + (px.y - clearLo) / ppu;
                const float tol = TOLERANCE_PX / ppu;
                const bool okX = needXlo <= needXhi + tol && needXlo <= reachX.hi + tol && needXhi >= reachX.lo - tol;
                const bool okY = needYlo <= needYhi + tol && needYlo <= reachY.hi + tol && needYhi >= reachY.lo - tol;
                if (okX && okY) continue;
                ++unreachable;
                ++bad;
                const engine::Vec3 pos = copy->transform().Position();
                std::printf("unreachable: %s: '%s' at (%.2f, %.2f): camera x %.2f..%.2f needs %.2f..%.2f, y %.2f..%.2f needs %.2f..%.2f\n",
                            where.c_str(), id.c_str(), pos.x, pos.y, reachX.lo, reachX.hi, needXlo, needXhi, reachY.lo, reachY.hi,
                            needYlo, needYhi);
            }
        }
        if (options.verbose)
            std::printf("%s: camera x %.2f..%.2f, y %.2f..%.2f, %d unreachable\n", where.c_str(), reachX.lo, reachX.hi, reachY.lo,
                        reachY.hi, bad);
    }

    // The picture's extent on screen (pixels), upright and through the rotate power-up's swing.
    static Rect PictureOnScreen(const ObjectScript& o, const engine::Camera& cam) {
        const auto* sprite = o.GetComponent<engine::SpriteRenderer>();
        const engine::Vec3 p = o.transform().Position();
        const engine::Vec3 s = o.transform().LossyScale();
        const float hw = sprite ? sprite->size.x * s.x * 0.5f : 0, hh = sprite ? sprite->size.y * s.y * 0.5f : 0;
        Span x, y;
        for (int i = 0; i <= 8; ++i) {
            const engine::Quat q = engine::Quat::Slerp(o.rotation1, o.rotation2, static_cast<float>(i) / 8);
            for (const engine::Vec3 c : {engine::Vec3{hw, hh, 0}, engine::Vec3{-hw, hh, 0}, engine::Vec3{hw, -hh, 0}, engine::Vec3{-hw, -hh, 0}}) {
                const engine::Vec3 w = p + q * c;
                const engine::Vec3 sp = cam.WorldToScreenPoint(w);
                x.Add(sp.x);
                y.Add(sp.y);
            }
        }
        return {x.lo, y.lo, x.hi - x.lo, y.hi - y.lo};
    }

    bool Fail(const std::string& what) {
        ++failures;
        std::printf("reach_sweep: FAIL %s\n", what.c_str());
        return false;
    }

    Options options;
    engine::Engine* eng = nullptr;
    int fieldsPerShape = 0;
    long checked = 0;
    long unreachable = 0;
    int errors = 0;
    int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--seeds" && hasValue) o.seeds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--first-seed" && hasValue) o.firstSeed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--shapes" && hasValue) {
            if (!ParseShapes(argv[++i], o.shapes)) {
                std::fprintf(stderr, "reach_sweep: --shapes: '%s' is not WxH[,WxH...]\n", argv[i]);
                return 2;
            }
        } else if (a == "--daily-days" && hasValue) o.dailyDays = std::max(0, std::atoi(argv[++i]));
        else if (a == "--daily-from" && hasValue) {
            const auto d = com::tarnwick::varrow::config::DailyDate::Parse(argv[++i]);
            if (!d) {
                std::fprintf(stderr, "reach_sweep: --daily-from: '%s' is not a date YYYY-MM-DD\n", argv[i]);
                return 2;
            }
            o.dailyFrom = *d;
        } else if (a == "--daily-only") o.dailyOnly = true;
        else if (a == "--verbose") o.verbose = true;
        else {
            std::fprintf(stderr, "usage: reach_sweep [--seeds N] [--first-seed N] [--shapes WxH,WxH,...] [--daily-days N] "
                                 "[--daily-from YYYY-MM-DD] [--daily-only] [--verbose]\n");
            return 2;
        }
    }
    return Sweep(o).Run();
}
