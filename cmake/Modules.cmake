# The modules of the program and what each may use: the picture of the architecture.
#
# A module is one folder and one static library. It may include the public headers of the
# modules it uses and of everything those use in turn; another module's internal/ folder
# and every other module's headers are closed to it; a module nested in another's folder
# (a backend, a test yardstick) is part of it and may. A vendor header named under HEADERS
# belongs to the modules that name it (and those nested in them) alone. The build checks every include against this table before
# it compiles anything (cmake/CheckIncludes.cmake) and fails on a wrong one; a module is
# listed after the ones it uses.
#
#             module                folder                  USES (modules)                LIBS (vendor, private)      HEADERS (vendor, owned)

# The engine: knows nothing of the game.
zentak_module(engine_core           engine/core             LIBS SQLite::SQLite3 nlohmann_json::nlohmann_json HEADERS sqlite3.h)
zentak_module(engine_physics        engine/physics          USES engine_core              LIBS PkgConfig::BULLET       HEADERS btBulletDynamicsCommon.h btBulletCollisionCommon.h BulletCollision BulletDynamics LinearMath)
zentak_module(engine_tween          engine/tween            USES engine_core)
zentak_module(engine_ui             engine/ui               USES engine_core)
zentak_module(engine_audio          engine/audio            USES engine_core)
zentak_module(engine_render         engine/render           USES engine_ui                LIBS Freetype::Freetype PNG::PNG HEADERS ft2build.h freetype png.h)
zentak_module(engine_services       engine/services         USES engine_core              LIBS zentak_transfer_headers ${CMAKE_DL_LIBS} nlohmann_json::nlohmann_json SQLite::SQLite3 HEADERS curl sqlite3.h)
zentak_module(engine_platform       engine/platform         USES engine_render            LIBS nlohmann_json::nlohmann_json)

# Backends: only the application links them.
zentak_module(engine_audio_openal   engine/audio/openal     USES engine_audio             LIBS OpenAL::OpenAL          HEADERS AL)
zentak_module(engine_render_gl      engine/render/gl        USES engine_render            LIBS PkgConfig::EPOXY        HEADERS epoxy GL)
zentak_module(engine_platform_sdl   engine/platform/sdl     USES engine_platform engine_render_gl engine_services LIBS SDL2::SDL2 HEADERS SDL.h SDL2)

# The game.
zentak_module(game_foundation       game/foundation         USES engine_render            LIBS PkgConfig::NETTLE nlohmann_json::nlohmann_json HEADERS nettle)
zentak_module(game_analytics        game/analytics          USES game_foundation engine_services)
zentak_module(game_shell            game/shell              USES game_analytics engine_audio engine_tween)
zentak_module(game_merge            game/merge              USES game_shell engine_physics engine_tween LIBS nlohmann_json::nlohmann_json)
zentak_module(game_merge_ui         game/merge_ui           USES game_merge)
zentak_module(game_bricks           game/bricks             USES game_shell engine_physics engine_tween)
zentak_module(game_ads             game/ads                USES game_merge)
zentak_module(game_gameservices     game/gameservices       USES game_merge LIBS nlohmann_json::nlohmann_json)
zentak_module(game_scene_boot       game/scenes/boot        USES game_shell game_ads game_gameservices)
zentak_module(game_scene_merge      game/scenes/merge       USES game_merge_ui LIBS nlohmann_json::nlohmann_json)
zentak_module(game_scene_bricks     game/scenes/bricks      USES game_bricks LIBS nlohmann_json::nlohmann_json)
zentak_module(game_scene_tools      game/scenes/tools       USES game_foundation engine_physics engine_tween)
zentak_module(game_scenes           game/scenes             USES game_scene_boot game_scene_merge game_scene_bricks game_scene_tools)
zentak_module(game_report           game/report             USES game_foundation engine_services LIBS nlohmann_json::nlohmann_json)

# The program as a library (tests drive it); app/main.cpp adds the backends.
zentak_module(zentak_app            app                     USES game_scenes engine_platform game_report EXCLUDE main.cpp)

# Test-only code; no shipping module uses it. The solver's own generic sweep, a yardstick
# for the engine's casts, lives beside the physics module whose internals it reads.
zentak_module(engine_physics_testing engine/physics/testing USES engine_physics LIBS PkgConfig::BULLET)
zentak_module(zentak_test_support   tests/support           USES engine_physics_testing engine_platform engine_audio EXCLUDE LeakSuppressions.cpp)
zentak_module(zentak_demo_support   tests/support/demo      USES zentak_test_support game_shell)
zentak_module(zentak_merge_support  tests/support/merge     USES zentak_test_support game_scene_merge)
zentak_module(zentak_window_support tests/support/window    USES zentak_demo_support engine_platform_sdl)
zentak_module(zentak_app_support    tests/support/app       USES zentak_window_support zentak_app)
