"""The kinds of picture the authoring benchmarks are made of, as lavfi sources
at 720x480 and 29.97 fps: film grain, a dark scene, a pan over a detailed
picture, a flat-colour cartoon and a talking head of slow gradients."""

PIECES = [  # name, lavfi source
    ("grain", "testsrc2=s=720x480:r=30000/1001,noise=alls=14:allf=t+u"),
    ("dark", "testsrc2=s=720x480:r=30000/1001,eq=brightness=-0.3:contrast=0.5,noise=alls=6:allf=t"),
    ("pan", "mandelbrot=s=1440x960:r=30000/1001:end_scale=0.3:end_pts=100000,"
            "crop=720:480:x='360+300*sin(t/6)':y='240+200*cos(t/7)'"),
    ("cartoon", "color=c=0x3366cc:s=720x480:r=30000/1001,"
                "drawbox=x='mod(t*90\\,560)':y=120:w=140:h=140:color=yellow:t=fill,"
                "drawbox=x=300:y='200+100*sin(t)':w=200:h=60:color=red:t=fill"),
    ("head", "gradients=s=720x480:r=30000/1001:speed=0.005"),
]
