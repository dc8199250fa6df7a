-- The peer program's window: the game's 960 × 640, vsync off, no sound (the scene has none).
function love.conf(t)
    t.identity = "brambleshot-peer"
    t.window.title = "Brambleshot peer"
    t.window.width = 960
    t.window.height = 640
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.video = false
end
