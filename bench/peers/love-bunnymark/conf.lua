-- The bunny benchmark's window: 1280x720, no vertical sync, no sound, the
-- same as the engine's run of the scene.
function love.conf(t)
    t.identity = "ludaxis-bunnymark"
    t.window.title = "bunnymark"
    t.window.width = 1280
    t.window.height = 720
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
end
